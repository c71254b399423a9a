#pragma once
// What a Player needs of a scene: the three ammunition labels (pistol, assault rifle, shotgun), each
// under its gun's panel, the panels hidden as the city starts them; with the player's controller, a
// gun holder.

#include <array>

#include "engine/ui/Text.h"
#include "game/player/Player.h"
#include "game/weapons/GunHold.h"
#include "support/SimFixture.h"

namespace holdout::test {

struct AmmoPanels {
    AmmoPanels(SimFixture& f, Player& player) : AmmoPanels(f.scene(), player) {}
    AmmoPanels(Scene& scene, Player& player) {
        GameObject& ammo = scene.createObject("Ammo");
        size_t i = 0;
        for (const char* gun : {"Pistol", "Assault", "Shotgun"}) {
            GameObject& panel = scene.createObject(gun, &ammo);
            panel.setActive(false);
            panels[i] = &panel;
            labels[i] = &scene.createObject("Label", &panel).addComponent<Text>();
            player.ammos.push_back(labels[i++]);
        }
    }

    std::array<GameObject*, 3> panels{};
    std::array<Text*, 3> labels{};
};

// The gun holder beside a Player that carries the player's animation controller (its hit state calls
// the holder's bathit), with only the melee weapon, never drawn.
inline GunHold& addGunHolder(SimFixture& f, GameObject& player) {
    GunHold& gun = player.addComponent<GunHold>();
    GameObject& bat = f.object("Bat", &player);
    bat.setTag("closeCombat");
    bat.setActive(false);
    gun.guns.push_back(&bat);
    return gun;
}

}  // namespace holdout::test
