// Physics: one fixed step of a wave of zombies (kinematic capsules walking by moves of their objects)
// spread over trigger volumes on the ground, with the trigger events that brings.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

// Counts the trigger calls, so that the delivery is measured too and cannot be skipped.
class StepCounter : public Component {
    HOLDOUT_COMPONENT(StepCounter)
public:
    int64_t calls = 0;
    void OnTriggerEnter(Collider&) override { ++calls; }
    void OnTriggerStay(Collider&) override { ++calls; }
    void OnTriggerExit(Collider&) override { ++calls; }
};
HOLDOUT_REGISTER(StepCounter) {}

void BM_PhysicsStep_KinematicCapsulesInTriggers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    test::SimFixture f;
    GameObject& ground = f.object("Ground");
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {200, 1, 200};
    // A 6 x 6 grid of 12 m trigger volumes (shops, pick-up zones, the player's reach), 2 m apart.
    StepCounter* counter = nullptr;
    for (int i = 0; i < 36; ++i) {
        GameObject& zone = f.object("Zone");
        zone.setPosition({(i % 6) * 14.0f - 35, 1, (i / 6) * 14.0f - 35});
        auto& b = zone.addComponent<BoxCollider>();
        b.size = {12, 2, 12};
        b.isTrigger = true;
        auto& c = zone.addComponent<StepCounter>();
        if (!counter) counter = &c;
    }
    std::vector<GameObject*> zombies;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    const float spacing = 80.0f / static_cast<float>(side);
    for (int i = 0; i < n; ++i) {
        GameObject& z = f.object("Zombie");
        z.setPosition({(i % side) * spacing - 40, 0, (i / side) * spacing - 40});
        z.addComponent<Rigidbody>().isKinematic = true;
        auto& cap = z.addComponent<CapsuleCollider>();
        cap.radius = 0.4f;
        cap.height = 1.8f;
        cap.center = {0, 0.9f, 0};
        zombies.push_back(&z);
    }
    f.begin();
    PhysicsWorld& world = f.scene().service<PhysicsWorld>();
    const float dt = 0.02f;
    world.fixedStep(dt);

    int64_t step = 0;
    for (auto _ : state) {
        // Each zombie walks a small circle at about 1.5 m/s, so some cross volume borders.
        float a = static_cast<float>(step++) * dt * 0.75f;
        for (size_t i = 0; i < zombies.size(); ++i) {
            GameObject& z = *zombies[i];
            Vec3 p = z.position();
            float phase = a + static_cast<float>(i);
            z.setPosition(p + Vec3{std::cos(phase), 0, std::sin(phase)} * (1.5f * dt));
        }
        world.fixedStep(dt);
    }
    benchmark::DoNotOptimize(counter->calls);
    state.counters["zombies"] = n;
}
BENCHMARK(BM_PhysicsStep_KinematicCapsulesInTriggers)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace holdout

BENCHMARK_MAIN();
