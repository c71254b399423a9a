/*
 * Runs a single 1/60 s frame on a scene without objects and expects its clock to count it.
 */
#include <gtest/gtest.h>

#include "engine/prefs/Store.h"
#include "engine/scene/Runtime.h"

namespace holdout {
namespace {

TEST(Scene, TicksAnEmptyScene) {
    MemoryStore store;
    Runtime rt(store, 1);
    rt.setScene(std::make_unique<Scene>(rt));
    rt.frame(1.0f / 60);
    EXPECT_EQ(rt.scene()->clock().frame, 1);
}

}  // namespace
}  // namespace holdout
