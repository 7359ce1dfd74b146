// Feeds arbitrary text to the plan reader and the plan check, and checks what apply relies on: each
// row read has a line of its own within the text, the problems kept are the first in line order,
// and a plan written from the rows read reads back to the same rows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/tq7ctl/plan/plan.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy: a read past the text is a read past the allocation.
    const std::vector<char> input(data, data + size);
    const tq7ctl::ReadPlanResult read = tq7ctl::ReadPlan({input.data(), input.size()});
    for (const tq7ctl::PlanRow& row : read.rows) Require(row.line >= 2);
    const std::vector<tq7ctl::PlanProblem>& kept = read.problems.Kept();
    Require(kept.size() == std::min(read.problems.Count(), tq7ctl::PlanProblems::kKept));
    for (std::size_t i = 0; i < kept.size(); ++i)
        Require(!kept[i].what.empty() && (i == 0 || kept[i - 1].line <= kept[i].line));
    for (const tq7ctl::PlanProblem& problem : tq7ctl::CheckPlan(read.rows)) Require(!problem.what.empty());

    const tq7ctl::ReadPlanResult back = tq7ctl::ReadPlan(tq7ctl::PlanText(read.rows));
    Require(back.problems.Empty() && back.rows.size() == read.rows.size());
    for (std::size_t i = 0; i < back.rows.size(); ++i) {
        Require(back.rows[i].mac == read.rows[i].mac && back.rows[i].name == read.rows[i].name);
        Require(back.rows[i].planned.dhcp == read.rows[i].planned.dhcp);
        if (!read.rows[i].planned.dhcp) Require(back.rows[i].planned == read.rows[i].planned);
    }
    return 0;
}
