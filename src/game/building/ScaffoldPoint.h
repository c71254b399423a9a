#pragma once
// The scaffold points, UnlockScaffold and UnlockScaffold1: wood, metal or both paid into a point
// of a scaffold chain. All points of one class share the chain's progress key and are told apart
// by their ScaffoldNum; the two classes differ only in the key, the time per step and what the
// tutorial's last step shows (the hooks below).

#include <cstdint>
#include <string>

#include "engine/scene/ComponentType.h"
#include "game/building/UnlockPoint.h"

namespace holdout {

class ScaffoldPoint : public UnlockPoint {
public:
    Text* price1 = nullptr;
    int32_t moneynum = 0;
    int32_t moneynum1 = 0;
    int32_t woodneeded = 0;
    int32_t metalneeded = 0;
    int32_t ScaffoldNum = 0;
    bool wood = false;
    bool metal = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    // The chain's stored progress, loaded; and saved from the record.
    virtual int32_t& loadChain() = 0;
    virtual void saveChain() = 0;
    virtual double stepWait() const = 0;
    // The tutorial's last step (stage 5 to 6) was taken by this body.
    virtual void finishTutorial(const GameObject& body);

    Routine moneycheck();
    Routine moneycheck1();

    template <class T>
    static void describeFields(TypeBuilder<T>& t);

private:
    void enterWood(const Collider& other);
    void enterMetal(const Collider& other);
    void gauge();
    void complete(Material m);
    void stopStreams(moneysink* sink);
};

template <class T>
void ScaffoldPoint::describeFields(TypeBuilder<T>& t) {
    t.field("fill", &T::fill);
    t.field("price", &T::price);
    t.field("price1", &T::price1);
    t.field("moneynum", &T::moneynum, false);
    t.field("moneynum1", &T::moneynum1, false);
    t.field("woodneeded", &T::woodneeded);
    t.field("metalneeded", &T::metalneeded);
    t.field("player", &T::player, false);
    t.field("appear", &T::appear);
    t.field("ScaffoldNum", &T::ScaffoldNum);
    t.field("wood", &T::wood);
    t.field("metal", &T::metal);
    t.routine("moneycheck", &T::moneycheck);
    t.routine("moneycheck1", &T::moneycheck1);
    t.required("fill", "price", "appear");
    // A negative need would hand material back at completion.
    t.notNegative("woodneeded", "metalneeded");
    t.check([](T& p, ContentCheck& c) {
        if (p.metal && !p.price1) c.fail("price1", "is required when the point takes metal: name its label");
    });
}

}  // namespace holdout
