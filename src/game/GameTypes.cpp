/*
 * Registers the game's component classes with the TypeRegistry it is handed, one add call per
 * class. The calls are grouped by area and sorted by name within a group, ignoring case, so a gap
 * is quick to spot. Only the list lives here: fields, routines and content checks belong to the
 * class itself, as in BuildingClose's HOLDOUT_REGISTER block. A new component needs its header
 * included above and a line in its group.
 */
#include "game/GameTypes.h"

#include "engine/scene/ComponentType.h"
#include "game/building/BuildingClose.h"
#include "game/building/UnlockDogHouse.h"
#include "game/building/UnlockNextCity.h"
#include "game/building/UnlockScaffold.h"
#include "game/building/UnlockScaffold1.h"
#include "game/building/buildingOpen.h"
#include "game/building/moneysink.h"
#include "game/building/priceLabel.h"
#include "game/dogs/Dog.h"
#include "game/dogs/buyDog.h"
#include "game/dogs/dogUI.h"
#include "game/enemies/BossZombieGen.h"
#include "game/enemies/Zombie.h"
#include "game/enemies/ZombieGenerator.h"
#include "game/enemies/ZombieManager.h"
#include "game/enemies/detonator.h"
#include "game/enemies/fortLook.h"
#include "game/enemies/forthealth.h"
#include "game/enemies/health.h"
#include "game/loot/ItemDrop.h"
#include "game/loot/LootBox.h"
#include "game/loot/fullText.h"
#include "game/loot/gainPopups.h"
#include "game/loot/loadItems.h"
#include "game/loot/lootFinder.h"
#include "game/loot/lootTaps.h"
#include "game/loot/resources.h"
#include "game/loot/stockHud.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/SettingsPanel.h"
#include "game/movement/bike.h"
#include "game/movement/cameramovement.h"
#include "game/movement/car.h"
#include "game/movement/joystickmovement.h"
#include "game/player/Player.h"
#include "game/player/deathCard.h"
#include "game/scenery/OJig.h"
#include "game/scenery/cameralook.h"
#include "game/scenery/linerendTut.h"
#include "game/scenery/setcover.h"
#include "game/scenery/sleep.h"
#include "game/scenery/tutPointer.h"
#include "game/scenery/tutText.h"
#include "game/weapons/BulletControl.h"
#include "game/weapons/CloseCombat.h"
#include "game/weapons/GunHold.h"
#include "game/weapons/WeaponCollect.h"
#include "game/weapons/bullets.h"

namespace holdout {

void addGameTypes(TypeRegistry& types) {
    // player
    types.add<deathCard>();
    // The unlock points look for this component on the body that pays in and lower its cap by one.
    types.add<Player>();

    // movement
    types.add<bike>();
    types.add<cameramovement>();
    types.add<car>();
    types.add<joystickmovement>();

    // weapons
    types.add<BulletControl>();
    types.add<bullets>();
    types.add<CloseCombat>();
    types.add<GunHold>();
    types.add<WeaponCollect>();

    // enemies
    types.add<BossZombieGen>();
    types.add<detonator>();
    types.add<forthealth>();
    types.add<fortLook>();
    types.add<health>();
    types.add<Zombie>();
    types.add<ZombieGenerator>();
    types.add<ZombieManager>();

    // building
    types.add<BuildingClose>();
    // BuildingClose declares that it needs this type on a parent and uses the one it finds without
    // a null check, so the two belong together.
    types.add<buildingOpen>();
    // Found by the unlock points on the paying body or above it; a body without one can still pay,
    // just without flying pieces.
    types.add<moneysink>();
    types.add<priceLabel>();
    types.add<UnlockDogHouse>();
    types.add<UnlockNextCity>();
    // ScaffoldPoint, the base of the two scaffold classes, is not in the list: it has pure virtual
    // functions, so no object of it can be created. UnlockPoint, the base below it, only lends
    // shared pieces to the point classes.
    types.add<UnlockScaffold>();
    types.add<UnlockScaffold1>();

    // loot
    types.add<fullText>();
    types.add<gainPopups>();
    types.add<ItemDrop>();
    types.add<loadItems>();
    types.add<LootBox>();
    types.add<lootFinder>();
    types.add<lootTaps>();
    types.add<resources>();
    types.add<stockHud>();

    // menu
    types.add<PauseMenu>();
    types.add<SettingsPanel>();

    // dogs
    types.add<buyDog>();
    types.add<Dog>();
    types.add<dogUI>();

    // scenery
    types.add<cameralook>();
    types.add<linerendTut>();
    types.add<OJig>();
    types.add<setcover>();
    types.add<sleep>();
    types.add<tutPointer>();
    types.add<tutText>();
}

}  // namespace holdout
