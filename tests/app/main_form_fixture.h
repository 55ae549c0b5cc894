// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include "support/headless_program.h"

// The whole program on a headless screen, for the scenario tests.
class MainFormTest : public ::testing::Test, public testsupport::HeadlessProgram {};
