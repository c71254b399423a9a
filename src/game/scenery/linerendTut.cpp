/*
 * Draws the tutorial's guide line and acts on the tutorial's stage. Start settles whether the
 * tutorial runs and finds the LineRenderer; Update then loads the stage from the store each time
 * and moves both ends of the line, so it follows the player as well as the stage. The stage is
 * advanced by other code: here it is only reset to 0.
 */
#include "game/scenery/linerendTut.h"

#include <string>

#include "engine/ui/LineRenderer.h"
#include "game/loot/LootBox.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(linerendTut) {
    t.field("player", &linerendTut::player);
    t.field("points", &linerendTut::points);
    t.field("lineRenderer", &linerendTut::lineRenderer, false);
    t.field("bat", &linerendTut::bat);
    t.field("one", &linerendTut::one, false);
    t.required("player", "bat");
    t.carries<Player>("player");
    t.minEntries("points", kStages, "guide points, one for each of the stages 0 to 5");
    t.needs<LineRenderer>();
    t.check([](linerendTut& l, ContentCheck& c) {
        // Entry 1 is never drawn to; the others are drawn to, and 3 and 4 are acted on.
        for (size_t i = 0; i < l.points.size() && i < kStages; ++i)
            if (i != 1 && !l.points[i]) c.fail("points", "entry " + std::to_string(i) + " must not be null");
        if (l.points.size() > 4 && l.points[4] && !l.points[4]->getComponentInChildren<LootBox>(true))
            c.fail("points", "entry 4 must carry the box that stage 4 marks, on it or below it");
        if (auto* line = l.gameObject().getComponent<LineRenderer>(); line && line->positionCount() < 2)
            c.fail("", "the LineRenderer needs two points, from the player to the guide point");
    });
}

void linerendTut::Start() {
    levelLoader.LoadTut();
    // Stages 0 to 5 count as unfinished: a saved 4 goes back to 0, and that is saved at once so
    // that other components loading the key get 0 too. A saved 6 or more takes the other branch.
    if (levelLoader.tut < kStages) {
        levelLoader.tut = 0;
        levelLoader.SaveTut();
        player->getComponent<Player>()->scavenge = false;
    } else {
        gameObject().setActive(false);
        bat->setActive(false);
    }
    lineRenderer = getComponent<LineRenderer>();
}

void linerendTut::Update() {
    // Other components raise the stage at any time.
    levelLoader.LoadTut();
    switch (levelLoader.tut) {
        case 0:
            draw(0);
            break;
        case 1:
            lineRenderer->setEnabled(false);
            break;
        case 2:
            // Stage 1 switched the line off, so it has to be switched on again before moving its
            // points can show.
            lineRenderer->setEnabled(true);
            draw(2);
            break;
        case 3:
            points[3]->setActive(true);
            draw(3);
            break;
        case 4:
            markBox();
            draw(4);
            break;
        case 5:
            draw(5);
            break;
        case 6:
            player->getComponent<Player>()->scavenge = true;
            gameObject().setActive(false);
            break;
        default:
            break;
    }
}

void linerendTut::draw(int stage) {
    const Vec3 lift{0, kLift, 0};
    lineRenderer->setPosition(0, player->position() + lift);
    lineRenderer->setPosition(1, points[static_cast<size_t>(stage)]->position() + lift);
}

// Lootable although scavenging is off, like the tutorial's other boxes.
void linerendTut::markBox() {
    // Update calls this on every frame of stage 4. The flag lets the marking happen once, so a
    // mark that is cleared later is not set again.
    if (one) return;
    points[4]->getComponentInChildren<LootBox>(true)->first = true;
    one = true;
}

}  // namespace holdout
