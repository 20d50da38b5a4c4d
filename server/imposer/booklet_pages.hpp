#pragma once
// The planned slot list in the form the sheet engine takes it.
#include <vector>

#include "pdf/booklet/booklet.hpp"
#include "server/api/records.hpp"

namespace imposer {

// One engine slot per planned slot, in order: its page number, whether it is
// turned by half a turn, whether it stays blank. No list gives no slots.
std::vector<booklet::BookletPage> BookletPagesOf(const api::ImposedPageOrderingInfo& slots);

}  // namespace imposer
