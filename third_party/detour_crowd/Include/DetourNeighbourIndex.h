// Added for holdout (not part of upstream Recast/Detour): see ../README.md.

#ifndef DETOURNEIGHBOURINDEX_H
#define DETOURNEIGHBOURINDEX_H

/// The crowd's neighbour query over a dense grid rebuilt once per update.
///
/// Holds the same items as a dtProximityGrid of the same pool size and cell size that was
/// given the same addItem() calls, and answers queryItems() with exactly the ids, in exactly the
/// order, that dtProximityGrid::queryItems() gives: cells row by row (y, then x), within a cell the
/// items added last first, each id once, at most maxIds. It gets there without the hash chains and
/// without the linear search of the ids found so far.
///
/// Where that sameness cannot be had cheaply (a cell coordinate outside the range of a short, a
/// pool of more than 0xffff items, a grid wider than it is worth), queryItems() returns -1 and the
/// caller asks the dtProximityGrid instead.
class dtNeighbourIndex
{
public:
	dtNeighbourIndex();
	~dtNeighbourIndex();

	/// @param poolSize  the dtProximityGrid's pool size: items past it are dropped, as there.
	/// @param cellSize  the dtProximityGrid's cell size.
	/// @param maxId     ids are below this.
	bool init(const int poolSize, const float cellSize, const int maxId);

	void clear();
	void addItem(const unsigned short id,
				 const float minx, const float miny,
				 const float maxx, const float maxy);
	/// Sorts the items added since clear() into their cells; call before queryItems().
	bool build();

	int queryItems(const float minx, const float miny,
				   const float maxx, const float maxy,
				   unsigned short* ids, const int maxIds);

private:
	dtNeighbourIndex(const dtNeighbourIndex&);
	dtNeighbourIndex& operator=(const dtNeighbourIndex&);

	struct Item
	{
		int x, y;
		unsigned short id;
	};

	float m_invCellSize;
	int m_poolSize;
	int m_maxId;

	Item* m_items;
	int m_itemCount;
	bool m_exact;		///< False when queries must go to the dtProximityGrid.

	int m_minx, m_miny, m_maxx, m_maxy;
	int m_width, m_height;
	int* m_cellStart;	///< Per cell, the first of its ids in m_cellIds; one more at the end.
	int m_cellCapacity;
	unsigned short* m_cellIds;

	unsigned int* m_marks;	///< Per id, the query that last found it.
	unsigned int m_query;
};

dtNeighbourIndex* dtAllocNeighbourIndex();
void dtFreeNeighbourIndex(dtNeighbourIndex* ptr);

#endif // DETOURNEIGHBOURINDEX_H
