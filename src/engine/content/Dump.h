#pragma once
// The state dump: the scene's objects and their components' fields, and the store, as JSON.
//
//   {"time": s, "frame": n, "paused": bool, "prefs": {"key": int, ...},
//    "objects": [{"path", "tag", "active", "activeInHierarchy", "position", "rotation", "scale",
//                 "components": {"ClassName": {"field": value, ...}, "ClassName[1]": {...}}}, ...]}
//
// Objects in depth-first scene order, one per line. Position and rotation ([x, y, z, w]) are world
// values, scale is the local scale. Floats are written with 6 significant digits, and anything
// closer to zero than 1e-6 as 0, so that float noise far below what a test can mean does not make
// two dumps differ.

#include <cstdint>
#include <string>

namespace holdout {

class Scene;
class Store;

std::string dumpState(const Scene& scene, const Store& store, double time, int64_t frame);

}  // namespace holdout
