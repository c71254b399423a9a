/*
 * Sells the six shop dogs for stored kills. At start, after a sale and when the shop zone opens
 * the panel, check reads the ownership keys and shows or hides the buy buttons to match. The six
 * button operations all go through buy, which tests ownership and then price before it changes
 * anything, so a refused purchase leaves kills, keys and scene as they were.
 */
#include "game/dogs/buyDog.h"

#include <string>

#include "engine/math/Saturating.h"
#include "engine/ui/Text.h"
#include "game/dogs/Dog.h"

namespace holdout {

HOLDOUT_REGISTER(buyDog) {
    t.field("dogCost", &buyDog::dogCost);
    t.field("dogsprice", &buyDog::dogsprice);
    t.field("dogs", &buyDog::dogs);
    t.required("dogsprice", "dogs");
    t.op("check", &buyDog::check);
    t.op("buydog1", &buyDog::buydog1);
    t.op("buydog2", &buyDog::buydog2);
    t.op("buydog3", &buyDog::buydog3);
    t.op("buydog4", &buyDog::buydog4);
    t.op("buydog5", &buyDog::buydog5);
    t.op("buydog6", &buyDog::buydog6);
    t.entries("dogCost", LevelLoader::kShopDogs, "prices (dogs 1 to 6)");
    t.entries("dogsprice", LevelLoader::kShopDogs, "labels (dogs 1 to 6)");
    t.entries("dogs", LevelLoader::kShopDogs, "dogs (1 to 6)");
    t.notNegative("dogCost");
    // An owned dog's button is hidden with its label.
    t.parented("dogsprice", "its buy button");
    t.carries<Dog>("dogs");
    // buy picks the key by list index while a dog knows its key by dognum, so both must agree:
    // dogs[2] has to be dognum 3.
    t.check([](buyDog& b, ContentCheck& c) {
        for (size_t i = 0; i < b.dogs.size(); ++i)
            if (b.dogs[i]->getComponent<Dog>()->dognum != static_cast<int32_t>(i) + 1)
                c.fail("dogs[" + std::to_string(i) + "]",
                       "must be the Dog with dognum " + std::to_string(i + 1));
    });
}

void buyDog::Start() { check(); }

void buyDog::check() {
    constexpr int n = LevelLoader::kShopDogs;
    int32_t owned[n];
    for (int i = 0; i < n; ++i) owned[i] = levelLoader.load(*LevelLoader::dogKey(i + 1));
    for (size_t i = 0; i < n && i < dogsprice.size(); ++i) {
        GameObject* button = dogsprice[i]->gameObject().parent();
        if (owned[i] == 1) {
            button->setActive(false);
        } else {
            button->setActive(true);
            if (i < dogCost.size()) dogsprice[i]->text = std::to_string(dogCost[i]);
        }
    }
}

void buyDog::buydog1() { buy(0); }
void buyDog::buydog2() { buy(1); }
void buyDog::buydog3() { buy(2); }
void buyDog::buydog4() { buy(3); }
void buyDog::buydog5() { buy(4); }
void buyDog::buydog6() { buy(5); }

void buyDog::buy(int index) {
    const auto i = static_cast<size_t>(index);
    const LevelLoader::Key key = *LevelLoader::dogKey(index + 1);
    // A key that already holds 1 (the first dog freed while the shop is open) is no sale.
    if (levelLoader.load(key) == 1) return;
    levelLoader.LoadKill();
    if (levelLoader.kill < dogCost[i]) return;
    GameObject& dog = *dogs[i];
    // A dog can still be active without its key holding 1, for instance while dying. offdog puts
    // the key back to 0, so it must run before the key is set to 1 below.
    if (dog.activeSelf()) dog.getComponent<Dog>()->offdog();
    // The price test above keeps this from going negative: 50 kills less a price of 30 leaves 20.
    levelLoader.kill = saturatingAdd(levelLoader.kill, -int64_t(dogCost[i]));
    levelLoader.Savekill();
    levelLoader.load(key);
    levelLoader.field(key) = 1;
    levelLoader.save(key);
    dog.setActive(true);
    check();
}

}  // namespace holdout
