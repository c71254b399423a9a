#pragma once
// The dog shop panel: one buy button per dog the player does not own, each showing the dog's price
// in kills. A purchase spends the stored kills, marks the dog owned and puts it in the scene.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Text;

class buyDog : public Component {
    HOLDOUT_COMPONENT(buyDog)
public:
    LevelLoader levelLoader{this};
    // Prices in kills of dogs 1..6 (index 0 is dog 1).
    std::vector<int32_t> dogCost;
    // Price labels of dogs 1..6, each directly inside its dog's buy button.
    std::vector<Text*> dogsprice;
    // Dogs 1..6: entry i carries the Dog whose dognum is i + 1.
    std::vector<GameObject*> dogs;

    void Start() override;

    // Shows the buttons of the dogs not owned, with their prices, and hides the others.
    void check();
    void buydog1();
    void buydog2();
    void buydog3();
    void buydog4();
    void buydog5();
    void buydog6();

private:
    void buy(int index);
};

}  // namespace holdout
