// Added for holdout (not part of upstream Recast/Detour): see ../README.md.

#include <string.h>
#include <new>
#include "DetourNeighbourIndex.h"
#include "DetourCommon.h"
#include "DetourMath.h"
#include "DetourAlloc.h"

namespace
{
// A dense grid of more cells than this per update is not worth its clearing: queries go to the
// dtProximityGrid (agents spread over more than some 3 km square at the crowd's usual cell size).
const int MAX_CELLS = 1 << 20;
// The cell of a coordinate as dtProximityGrid computes it; false where it would not fit a short
// (dtProximityGrid stores cells as shorts) or is no number at all.
bool cellOf(const float v, const float invCellSize, int* cell)
{
	const float f = dtMathFloorf(v * invCellSize);
	if (!(f >= -32768.0f && f <= 32767.0f))
		return false;
	*cell = (int)f;
	return true;
}
}

dtNeighbourIndex* dtAllocNeighbourIndex()
{
	void* mem = dtAlloc(sizeof(dtNeighbourIndex), DT_ALLOC_PERM);
	if (!mem) return 0;
	return new(mem) dtNeighbourIndex;
}

void dtFreeNeighbourIndex(dtNeighbourIndex* ptr)
{
	if (!ptr) return;
	ptr->~dtNeighbourIndex();
	dtFree(ptr);
}

dtNeighbourIndex::dtNeighbourIndex() :
	m_invCellSize(0),
	m_poolSize(0),
	m_maxId(0),
	m_items(0),
	m_itemCount(0),
	m_exact(false),
	m_minx(0), m_miny(0), m_maxx(-1), m_maxy(-1),
	m_width(0), m_height(0),
	m_cellStart(0),
	m_cellCapacity(0),
	m_cellIds(0),
	m_marks(0),
	m_query(0)
{
}

dtNeighbourIndex::~dtNeighbourIndex()
{
	dtFree(m_items);
	dtFree(m_cellStart);
	dtFree(m_cellIds);
	dtFree(m_marks);
}

bool dtNeighbourIndex::init(const int poolSize, const float cellSize, const int maxId)
{
	if (poolSize <= 0 || !(cellSize > 0.0f) || maxId <= 0)
		return false;
	dtFree(m_items);
	dtFree(m_cellIds);
	dtFree(m_marks);
	m_items = 0;
	m_cellIds = 0;
	m_marks = 0;
	// As dtProximityGrid::init.
	m_invCellSize = 1.0f / cellSize;
	m_poolSize = poolSize;
	m_maxId = maxId;
	m_items = (Item*)dtAlloc(sizeof(Item)*poolSize, DT_ALLOC_PERM);
	m_cellIds = (unsigned short*)dtAlloc(sizeof(unsigned short)*poolSize, DT_ALLOC_PERM);
	m_marks = (unsigned int*)dtAlloc(sizeof(unsigned int)*maxId, DT_ALLOC_PERM);
	if (!m_items || !m_cellIds || !m_marks)
		return false;
	memset(m_marks, 0, sizeof(unsigned int)*maxId);
	m_query = 0;
	clear();
	return true;
}

void dtNeighbourIndex::clear()
{
	m_itemCount = 0;
	// A pool of more items than an unsigned short counts goes wrong in dtProximityGrid in ways
	// not worth copying.
	m_exact = m_poolSize <= 0xffff;
	m_width = m_height = 0;
}

void dtNeighbourIndex::addItem(const unsigned short id,
							   const float minx, const float miny,
							   const float maxx, const float maxy)
{
	int iminx, iminy, imaxx, imaxy;
	if (!cellOf(minx, m_invCellSize, &iminx) || !cellOf(miny, m_invCellSize, &iminy) ||
		!cellOf(maxx, m_invCellSize, &imaxx) || !cellOf(maxy, m_invCellSize, &imaxy) || id >= m_maxId)
	{
		m_exact = false;
		return;
	}
	// One item per cell covered, in the same order, until the pool is full.
	for (int y = iminy; y <= imaxy; ++y)
	{
		for (int x = iminx; x <= imaxx; ++x)
		{
			if (m_itemCount >= m_poolSize)
				return;
			Item& item = m_items[m_itemCount++];
			item.x = x;
			item.y = y;
			item.id = id;
		}
	}
}

bool dtNeighbourIndex::build()
{
	m_width = m_height = 0;
	if (!m_exact || m_itemCount == 0)
		return m_exact;
	m_minx = m_maxx = m_items[0].x;
	m_miny = m_maxy = m_items[0].y;
	for (int i = 1; i < m_itemCount; ++i)
	{
		m_minx = dtMin(m_minx, m_items[i].x);
		m_maxx = dtMax(m_maxx, m_items[i].x);
		m_miny = dtMin(m_miny, m_items[i].y);
		m_maxy = dtMax(m_maxy, m_items[i].y);
	}
	const int width = m_maxx - m_minx + 1;
	const int height = m_maxy - m_miny + 1;
	if (width > MAX_CELLS / height)
	{
		m_exact = false;
		return false;
	}
	const int cells = width * height;
	if (cells + 1 > m_cellCapacity)
	{
		// Grows by half again, so that a crowd spreading out reallocates a few times at most.
		const int capacity = dtMax(cells + 1, m_cellCapacity + m_cellCapacity / 2);
		int* start = (int*)dtAlloc(sizeof(int)*capacity, DT_ALLOC_PERM);
		if (!start)
		{
			m_exact = false;
			return false;
		}
		dtFree(m_cellStart);
		m_cellStart = start;
		m_cellCapacity = capacity;
	}
	m_width = width;
	m_height = height;

	// Counted per cell, then each cell's ids put in from its end as the items come in the order they
	// were added: a cell lists its items added last first, as dtProximityGrid's chains do. Once filled,
	// m_cellStart[c] is where cell c begins and m_cellStart[c+1] where it ends.
	memset(m_cellStart, 0, sizeof(int)*(cells + 1));
	for (int i = 0; i < m_itemCount; ++i)
		m_cellStart[(m_items[i].y - m_miny) * width + (m_items[i].x - m_minx)]++;
	int sum = 0;
	for (int c = 0; c < cells; ++c)
	{
		sum += m_cellStart[c];
		m_cellStart[c] = sum;
	}
	m_cellStart[cells] = sum;
	for (int i = 0; i < m_itemCount; ++i)
	{
		const int c = (m_items[i].y - m_miny) * width + (m_items[i].x - m_minx);
		m_cellIds[--m_cellStart[c]] = m_items[i].id;
	}
	return true;
}

int dtNeighbourIndex::queryItems(const float minx, const float miny,
								 const float maxx, const float maxy,
								 unsigned short* ids, const int maxIds)
{
	if (!m_exact)
		return -1;
	int iminx, iminy, imaxx, imaxy;
	if (!cellOf(minx, m_invCellSize, &iminx) || !cellOf(miny, m_invCellSize, &iminy) ||
		!cellOf(maxx, m_invCellSize, &imaxx) || !cellOf(maxy, m_invCellSize, &imaxy))
		return -1;
	if (m_width == 0)
		return 0;

	// Each query marks the ids it found with a number of its own.
	if (++m_query == 0)
	{
		memset(m_marks, 0, sizeof(unsigned int)*m_maxId);
		m_query = 1;
	}
	const unsigned int query = m_query;

	// Cells outside the grid hold nothing.
	const int x0 = dtMax(iminx, m_minx), x1 = dtMin(imaxx, m_maxx);
	const int y0 = dtMax(iminy, m_miny), y1 = dtMin(imaxy, m_maxy);
	int n = 0;
	for (int y = y0; y <= y1; ++y)
	{
		const int row = (y - m_miny) * m_width - m_minx;
		for (int x = x0; x <= x1; ++x)
		{
			for (int k = m_cellStart[row + x], end = m_cellStart[row + x + 1]; k < end; ++k)
			{
				const unsigned short id = m_cellIds[k];
				if (m_marks[id] == query)
					continue;
				if (n >= maxIds)
					return n;
				m_marks[id] = query;
				ids[n++] = id;
			}
		}
	}
	return n;
}
