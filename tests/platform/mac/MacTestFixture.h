#pragma once

#include "FakeMacBridge.h"

#include <gtest/gtest.h>

// Every test starts on an empty fake Mac and ends with nothing left over: every property
// copy, registry object and connection given back, no release of something not held.
class MacTest : public ::testing::Test {
protected:
    void SetUp() override { fakemac::reset(); }
    void TearDown() override { expectNothingHeld(); }

    static fakemac::Machine& mac() { return fakemac::machine(); }

    static void expectNothingHeld()
    {
        EXPECT_EQ(mac().liveValues, 0) << "property copies not released";
        EXPECT_TRUE(mac().liveObjects.empty()) << "registry objects not released";
        EXPECT_TRUE(mac().liveConnections.empty()) << "connections not closed";
        EXPECT_TRUE(mac().faults.empty()) << mac().faults.front();
    }
};
