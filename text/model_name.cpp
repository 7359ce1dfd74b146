/*
 * Maps the one module model name, matched exactly, to string 2 of the string table, and passes
 * every other name through unchanged.
 */
#include "text/model_name.h"

#include "resources/string_table.h"

namespace text {
namespace {

constexpr std::string_view kModuleModel = "Digi Connect ME";
constexpr int kConverterName = 2;

}  // namespace

std::string_view ShownModelName(std::string_view model) {
    if (model != kModuleModel) return model;
    return resources::LoadString(kConverterName).value_or(std::string_view());
}

}  // namespace text
