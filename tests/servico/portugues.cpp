// These tests expect the Portuguese texts. The language is fixed once per process, and the
// environment helper clears AEROLUME_LANG at start-up, so it is set again before any test.
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

class EmPortugues : public ::testing::Environment {
public:
    void SetUp() override { setenv("AEROLUME_LANG", "pt", 1); }
};

const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new EmPortugues);

}  // namespace
