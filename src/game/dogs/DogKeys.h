#pragma once
// The progress keys "dog1" … "dog6" by shop number: the dog and the shop both read and write the key
// of a dog they only know by its number.

#include <cstdint>

#include "game/progress/LevelLoader.h"

namespace holdout {

struct DogKey {
    void (LevelLoader::*load)();
    void (LevelLoader::*save)();
    int32_t LevelLoader::*field;
};

inline constexpr int kShopDogs = 6;

inline constexpr DogKey kDogKeys[kShopDogs] = {
    {&LevelLoader::Loaddog1, &LevelLoader::Savedog1, &LevelLoader::dog1},
    {&LevelLoader::Loaddog2, &LevelLoader::Savedog2, &LevelLoader::dog2},
    {&LevelLoader::Loaddog3, &LevelLoader::Savedog3, &LevelLoader::dog3},
    {&LevelLoader::Loaddog4, &LevelLoader::Savedog4, &LevelLoader::dog4},
    {&LevelLoader::Loaddog5, &LevelLoader::Savedog5, &LevelLoader::dog5},
    {&LevelLoader::Loaddog6, &LevelLoader::Savedog6, &LevelLoader::dog6},
};

// Dog numbers 1..6 have a key; any other number (the tutorial's first dog) has none.
inline const DogKey* dogKey(int32_t dognum) {
    return dognum >= 1 && dognum <= kShopDogs ? &kDogKeys[dognum - 1] : nullptr;
}

// Loads the key and returns its value.
inline int32_t loadDogKey(LevelLoader& l, const DogKey& k) {
    (l.*k.load)();
    return l.*k.field;
}

inline void saveDogKey(LevelLoader& l, const DogKey& k, int32_t value) {
    l.*k.field = value;
    (l.*k.save)();
}

}  // namespace holdout
