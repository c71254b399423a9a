// The physics components as content sets them up: field names, a scaled ground, and a scene that
// settles as it should.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/Loader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

// Loads the yard scene from its fixture file and checks the loaded component fields before
// `begin`, so they are seen as content set them, then simulates twice to see where the crate comes
// to rest.
TEST(PhysicsContent, AYardSettlesTheCrateOnTheScaledGround) {
    test::SimFixture f{1, 0.02f};
    const std::filesystem::path dir = HOLDOUT_FIXTURES_DIR "/physics";
    std::string error;
    auto scene = loadSceneFile(f.runtime, 0, dir / "yard.json", LoadOptions{dir}, &error);
    ASSERT_TRUE(scene) << error;
    // The runtime takes the scene over here, so everything below goes through the returned
    // reference; the moved-from local is no longer usable.
    Scene& s = f.runtime.setScene(std::move(scene));
    GameObject* crate = s.find("Crate");
    GameObject* zombie = s.find("Zombie");
    ASSERT_TRUE(crate && zombie);
    auto* rb = crate->getComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->mass, 20);
    EXPECT_TRUE(rb->freezeRotationX && !rb->freezeRotationY && rb->freezeRotationZ);
    auto* cap = zombie->getComponent<CapsuleCollider>();
    ASSERT_TRUE(cap);
    EXPECT_TRUE(cap->isTrigger);
    EXPECT_FLOAT_EQ(cap->center.y, 0.9f);
    f.begin();
    f.simulate(3.0);
    // Falling through the trigger on the way has not stopped it; the ground is 20 m wide by its scale.
    EXPECT_NEAR(crate->position().y, 0.5f, 0.03f);
    // 9 m out on both axes is still within the ground's half width of 10 m, so the crate lands
    // only if the collider follows the object's scale that far.
    crate->setPosition({9, 3, 9});
    f.simulate(3.0);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.03f);
}

// The fields a component's load-time check refuses.
class RefusedFields : public ContentCheck {
public:
    std::vector<std::string> fields;
    // Records the field and returns, so one check can report several fields, in the order it
    // refuses them; the message is dropped.
    void fail(std::string_view field, std::string) override { fields.emplace_back(field); }
    std::string resolvePath(std::string_view relative) const override { return std::string(relative); }
};

template <class T>
std::vector<std::string> refused(T& c) {
    RefusedFields r;
    T::staticType().check(c, r);
    return r.fields;
}

TEST(PhysicsContent, NegativeSizesAndBodiesWithoutMassAreRefused) {
    test::SimFixture f;
    GameObject& o = f.object("Thing");
    auto& box = o.addComponent<BoxCollider>();
    auto& sphere = o.addComponent<SphereCollider>();
    auto& capsule = o.addComponent<CapsuleCollider>();
    auto& rb = o.addComponent<Rigidbody>();
    using Fields = std::vector<std::string>;
    // Checks all four components on every call, prefixing each field with its type so that the
    // sphere's radius and the capsule's stay apart.
    auto all = [&] {
        Fields out;
        auto add = [&out](const char* type, const Fields& fields) {
            // The inner parentheses make a std::string first; two C strings cannot be added.
            for (const auto& x : fields) out.push_back(type + ("." + x));
        };
        add("Box", refused(box));
        add("Sphere", refused(sphere));
        add("Capsule", refused(capsule));
        add("Rigidbody", refused(rb));
        return out;
    };
    EXPECT_EQ(all(), Fields{});  // the defaults are sound
    box.size = {0, 0, 0};
    sphere.radius = 0;
    capsule.radius = capsule.height = 0;
    EXPECT_EQ(all(), Fields{});  // so are empty shapes

    struct Case {
        const char* field;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"Box.size",
         [&] {
             box.size = {1, -1, 1};
         }},
        {"Sphere.radius", [&] { sphere.radius = -0.5f; }},
        {"Capsule.radius", [&] { capsule.radius = -0.4f; }},
        {"Capsule.height", [&] { capsule.height = -1.8f; }},
        {"Rigidbody.mass", [&] { rb.mass = 0; }},
        {"Rigidbody.drag", [&] { rb.drag = -1; }},
        {"Rigidbody.angularDrag", [&] { rb.angularDrag = -1; }},
    };
    for (const Case& c : cases) {
        // Every value goes back to a sound one before each case. Otherwise the box's -1 from the
        // first case would still be refused in the second, giving two fields instead of one.
        box.size = {1, 1, 1};
        sphere.radius = capsule.radius = 0.5f;
        capsule.height = 2;
        rb.mass = 1;
        rb.drag = rb.angularDrag = 0;
        c.set();
        // Comparing the whole list also proves that no other field is refused: with mass 0 it must
        // be exactly "Rigidbody.mass", although both drags are 0 too.
        EXPECT_EQ(all(), Fields{c.field});
    }
}

}  // namespace
}  // namespace holdout
