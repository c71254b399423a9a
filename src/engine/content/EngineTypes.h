#pragma once
// The engine's component types, as content names them. The app adds them, and the game's
// (game/GameTypes.h), to the runtime's registry before the first scene loads.

namespace holdout {

class TypeRegistry;

void addEngineTypes(TypeRegistry& types);

}  // namespace holdout
