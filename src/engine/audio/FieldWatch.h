#pragma once
// Reads a number of the game for a sound component: the field named `field` of the component named
// `component` on an object, found once and read each frame. A flag reads as 0 or 1, an integer as
// itself, a vector as its length (a body's velocity: its speed), a reference as 1 when it names
// something; nothing found reads as 0. Only reads: sound
// never writes the game's state.

#include <string>

namespace holdout {

class Component;
class GameObject;
struct Field;

class FieldWatch {
public:
    float read(const GameObject* source, const std::string& component, const std::string& field);

private:
    bool looked_ = false;
    const Component* component_ = nullptr;
    const Field* field_ = nullptr;
};

}  // namespace holdout
