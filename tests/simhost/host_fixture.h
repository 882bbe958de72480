#pragma once
// A fresh simulated world for every test.

#include "simhost.h"

#include <gtest/gtest.h>

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { simhost::reset(); }
    void TearDown() override { simhost::reset(); }
};
