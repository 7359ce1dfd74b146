// The model name people see: only the module's exact name becomes the converter's.

#include "text/model_name.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(ShownModelName, OnlyTheModulesExactNameIsShownAsTheConverter) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Digi Connect ME", "TQ7 Converter"},     {"digi connect me", "digi connect me"},
        {"Digi Connect ME ", "Digi Connect ME "}, {"Digi Connect M", "Digi Connect M"},
        {"PortServer TS 2", "PortServer TS 2"},   {"", ""},
    };
    for (const auto& [model, shown] : cases) EXPECT_EQ(text::ShownModelName(model), shown) << model;
}

}  // namespace
