// Linked into every test binary: each test runs with the hook table the
// engine's start fills, also those that call a floor without starting the
// engine (a search without the path record behind its finder report would
// record nothing).
#include <gtest/gtest.h>

#include "engine/loop/engine_hooks.h"

namespace {

class FillHooks : public ::testing::Environment {
  void SetUp() override { fill_engine_hooks(); }
};

const bool s_installed = (::testing::AddGlobalTestEnvironment(new FillHooks), true);

}  // namespace
