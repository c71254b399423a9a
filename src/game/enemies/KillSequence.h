#pragma once
// What every attacker does once it has taken a zombie's HP to 0 or below: one of the two death
// animations, the kill counted, the zombie marked dead and its agent stopped.

namespace holdout {

class Zombie;

void killZombie(Zombie& zombie);

}  // namespace holdout
