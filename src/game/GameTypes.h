#pragma once
// The game's component types, as content names them, by area. The app adds them, and the engine's
// (engine/content/EngineTypes.h), to the runtime's registry before the first scene loads.

namespace holdout {

class TypeRegistry;

void addGameTypes(TypeRegistry& types);

}  // namespace holdout
