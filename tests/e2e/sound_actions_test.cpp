// The city's actions and their sounds, frame by frame: in runs that give each action a cause, every
// sound starts in the frame its action shows in the game's own state, and in no other frame.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/Game.h"
#include "app/InputScript.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Sound.h"
#include "engine/ui/Image.h"
#include "game/building/UnlockPoint.h"
#include "game/dogs/Dog.h"
#include "game/enemies/Zombie.h"
#include "game/enemies/health.h"
#include "game/loot/ItemDrop.h"
#include "game/player/Player.h"

namespace holdout {
namespace {

// Must agree with the 60 that play() uses to turn seconds into a number of frames.
constexpr float kDt = 1.0f / 60.0f;

// What play() needs to set up one session: the stored values to start with, the scene, the input
// and the length in game time.
struct Run {
    const char* name;
    std::vector<std::pair<std::string, int32_t>> sets;
    std::string scene;  // a fixture; empty: the city
    std::string input;  // a fixture script; empty: none
    float seconds;
};

// What a run heard and what happened in it: for each clip, the frames where a voice of it started;
// for each action, the frames where the state shows it.
struct Heard {
    // Sets of frame numbers, so two voices of a clip in one frame count once, as do two actions.
    // Comparing a `started` set with a `happened` set therefore compares the frames and not how
    // many there were.
    std::map<std::string, std::set<int>> started;
    std::map<std::string, std::set<int>> happened;
    // Runs in step with `tickFills`: the entries at the same index belong to the same tick.
    std::vector<float> tickPitches;  // a pay tick's pitch over the gauge's fill as it rose
    std::vector<float> tickFills;
    // `framesEngineMatched` counts frames where driving and the idling engine agree, both on or
    // both off, so a full match equals `frames`.
    int frames = 0, framesDriving = 0, framesEngineMatched = 0;
    int swingsOutsideAStrike = 0, bitesOutsideAnAttack = 0;
};

// Gathers the components of type T, derived types included, in the scene's own order. The pointers
// are borrowed from the scene.
template <class T>
std::vector<T*> all(Scene& s) {
    std::vector<T*> out;
    for (Component* c : s.components())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

// Steps one session frame by frame and, after each frame, notes which voices are new and which
// watched values have changed. The tests then compare the two records.
Heard play(const Run& run) {
    SessionOptions o;
    o.sets = run.sets;
    if (!run.scene.empty()) o.scene = std::string(HOLDOUT_FIXTURES_DIR) + "/" + run.scene;
    std::string error;
    auto session = openSession(o, &error);
    EXPECT_TRUE(session) << error;
    Heard h;
    // EXPECT does not stop the function, and ASSERT can't be used in one that returns a value. The
    // empty result then fails the caller's own checks.
    if (!session) return h;
    InputScript script;
    if (!run.input.empty()) {
        EXPECT_TRUE(InputScript::load(std::string(HOLDOUT_FIXTURES_DIR) + "/" + run.input, script, &error))
            << error;
    }
    InputPlayer input(script);
    Mixer& m = session->sound().mixer();
    Scene& s = session->scene();
    const Player* player = all<Player>(s).empty() ? nullptr : all<Player>(s)[0];
    const health* life = player ? player->getComponent<health>() : nullptr;
    const Animator* body = player ? player->getComponent<Animator>() : nullptr;
    // These lists are taken once, before the first frame: a component added later is not watched,
    // and the listed ones must live until the run ends.
    auto zombies = all<Zombie>(s);
    auto items = all<ItemDrop>(s);
    auto points = all<UnlockPoint>(s);
    auto dogs = all<Dog>(s);

    std::map<const void*, float> was;  // each watched value as the frame before ended
    // The first sight of a key only stores the value and reports no change. Each call overwrites
    // what was stored, so ask once per key and frame. A bool counts as 0 or 1, so turning true is
    // a rise.
    auto rose = [&](const void* key, float now) {
        auto it = was.find(key);
        bool up = it != was.end() && now > it->second;
        was[key] = now;
        return up;
    };
    auto fell = [&](const void* key, float now) {
        auto it = was.find(key);
        bool down = it != was.end() && now < it->second;
        was[key] = now;
        return down;
    };
    // A voice is new when its id is above the highest seen up to the frame before, which relies on
    // later voices getting higher ids.
    VoiceId newest = kNoVoice;
    const int frames = int(run.seconds * 60);
    for (int f = 0; f < frames; ++f) {
        // Input goes in before the frame it belongs to. The time is worked out from the frame
        // number and not summed up, so rounding errors don't pile up over a long run.
        input.feed(f * double(kDt), session->runtime());
        session->runtime().frame(kDt);
        std::vector<float> ticks;  // the pitches of this frame's pay ticks
        // Kept apart from `newest` until the loop is over. With `newest` at 10 and voices listed
        // as 12, 11, raising it at once would skip 11.
        VoiceId top = newest;
        for (const Voice& v : m.voices()) {
            if (!v.playing() || v.id <= newest) continue;
            top = std::max(top, v.id);
            const std::string& clip = m.clipName(v.clip);
            h.started[clip].insert(f);
            if (clip == "pay_tick") ticks.push_back(v.params.pitch);
            // Looks at animator layer 1. With no animator to ask, the swing counts as outside a
            // strike.
            if (clip == "bat_swing" && (!body || body->currentStateName(1) != "hit"))
                ++h.swingsOutsideAStrike;
            if (clip == "dog_bite") {
                // A voice is not traced to its dog, so one attacking dog is enough to account for
                // the bite.
                bool attacking = false;
                for (const Dog* d : dogs)
                    attacking |= d->animator && d->animator->currentStateName() == "attack";
                if (!attacking) ++h.bitesOutsideAnAttack;
            }
        }
        newest = top;
        for (Zombie* z : zombies)
            if (rose(&z->dead, z->dead)) h.happened["kill"].insert(f);
        if (life && fell(&life->HP, float(life->HP))) h.happened["hurt"].insert(f);
        for (ItemDrop* i : items) {
            // An item pops when its object becomes active and lands when `collect` drops.
            if (rose(&i->gameObject(), i->gameObject().activeInHierarchy())) h.happened["pop"].insert(f);
            if (fell(&i->collect, i->collect)) h.happened["land"].insert(f);
        }
        for (UnlockPoint* p : points) {
            const float fill = p->fill->fillAmount();
            if (!rose(p, fill)) continue;
            h.happened["paid"].insert(f);
            // Ticks carry no link to a point, so they are paired with each point whose fill rose
            // in this frame.
            for (float pitch : ticks) {
                h.tickPitches.push_back(pitch);
                h.tickFills.push_back(fill);
            }
        }
        if (player) {
            bool driving = player->cardrive || player->bikedrive;
            bool engine = false;
            // Looks at all playing voices, not just new ones, because an idling engine goes on
            // sounding long after the frame it started in.
            for (const Voice& v : m.voices()) engine |= v.playing() && m.clipName(v.clip) == "engine_idle";
            h.framesDriving += driving;
            h.framesEngineMatched += driving == engine;
        }
    }
    h.frames = frames;
    return h;
}

// 70 s is 4200 frames of the city with no input, so whatever happens comes from the game itself.
const Run kNight{"night", {{"tut", 6}}, "", "", 70};
const Run kLoot{"loot", {{"tut", 6}}, "", "game/loot/loot_two_boxes.txt", 8.5f};
const Run kScaffold{"scaffold", {{"wood", 40}}, "frontend/scaffold.json", "", 3};
const Run kDrive{"drive", {{"tut", 6}, {"gasoline", 1}}, "", "game/vehicles/drive.txt", 64};

TEST(SoundActions, TheNightsKillsHurtsAndSwings_SoundInTheirFrames) {
    Heard h = play(kNight);
    // Two empty sets would be equal, so there must be at least one kill for the next check to mean
    // anything.
    ASSERT_FALSE(h.happened["kill"].empty());
    EXPECT_EQ(h.started["zombie_death"], h.happened["kill"]);
    EXPECT_EQ(h.started["player_hurt"], h.happened["hurt"]);
    EXPECT_FALSE(h.started["bat_swing"].empty());
    EXPECT_EQ(h.swingsOutsideAStrike, 0);
    EXPECT_EQ(h.bitesOutsideAnAttack, 0);
}

TEST(SoundActions, ItemsPopOutAndLandInTheirFrames) {
    Heard h = play(kLoot);
    // At least two different frames, since items that pop together share one entry.
    ASSERT_GE(h.happened["pop"].size(), 2u);
    EXPECT_EQ(h.started["item_pop"], h.happened["pop"]);
    ASSERT_FALSE(h.happened["land"].empty());
    EXPECT_EQ(h.started["item_land"], h.happened["land"]);
}

TEST(SoundActions, EachUnitPaidTicks_HigherAsThePointFills_AndTheScaffoldRises) {
    Heard h = play(kScaffold);
    ASSERT_GE(h.happened["paid"].size(), 3u);
    EXPECT_EQ(h.started["pay_tick"], h.happened["paid"]);
    ASSERT_EQ(h.tickPitches.size(), h.tickFills.size());
    // The pitch is 1 plus the fill: a quarter-full gauge ticks at 1.25 and a full one at 2.
    for (size_t i = 0; i < h.tickPitches.size(); ++i)
        EXPECT_NEAR(h.tickPitches[i], 1 + h.tickFills[i], 1e-4f);
    // Only neighbours where the fill grew are compared; equal or falling fills say nothing about a
    // rising pitch.
    for (size_t i = 1; i < h.tickPitches.size(); ++i)
        if (h.tickFills[i] > h.tickFills[i - 1]) {
            EXPECT_GT(h.tickPitches[i], h.tickPitches[i - 1]);
        }
    EXPECT_FALSE(h.started["raise"].empty());
}

TEST(SoundActions, TheEngineIdlesOnlyWhileSomeoneDrives) {
    Heard h = play(kDrive);
    // More than a second of driving, so that the match below isn't made up of silent frames alone.
    EXPECT_GT(h.framesDriving, 60);
    // Holds both ways: the engine must idle in each frame with a driver and be silent in each
    // frame without one.
    EXPECT_EQ(h.framesEngineMatched, h.frames);
    EXPECT_FALSE(h.started["engine_car"].empty());
}

}  // namespace
}  // namespace holdout
