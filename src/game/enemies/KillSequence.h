#pragma once
// The one way a zombie dies, whoever kills it. killZombie is the only code that sets a zombie's
// `dead` and `cardead`, and the kill is counted only here: "kill" raised in the store, the kill label
// of the gun holder on the zombie's target refreshed and the player's wave count raised (a guard of
// the first dog counts as money but not for the wave, and its death frees the dog at the third).
// Four seconds later the zombie resets itself for a later wave, which clears them again.

namespace holdout {

class Zombie;

enum class Kill {
    // A bullet, a flame tick or a melee blow took the last hit point: one of the two death
    // animations, drawn at random.
    Shot,
    // A dog's bite, whatever the hit points: the first death animation.
    Bite,
    // A fast vehicle ran into it (the zombie has flashed and turned to it): thrown back from the
    // vehicle and counted for the wave whatever it guards; the capsule stays on.
    Vehicle,
};

void killZombie(Zombie& zombie, Kill how);

}  // namespace holdout
