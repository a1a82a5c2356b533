#include "files/xml_load.h"

#include <cstdint>

#include "platform/memory_budget.h"

namespace {

// All of pugixml's memory comes from here, on every thread (the session's writer builds its map
// there). Outside xml_load nothing is refused; within it, the document may add XML_MEMORY_LIMIT
// to what this thread's pugixml held when the parse began.
thread_local MemoryBudget xml_held = {SIZE_MAX, 0, 0};

void* xml_take(size_t n) { return budget_take(xml_held, n); }
void xml_give(void* p) { budget_give(xml_held, p); }

// Set before main, so that no block pugixml holds came from another allocator.
[[maybe_unused]] const bool allocator_set = [] {
    pugi::set_memory_management_functions(xml_take, xml_give);
    return true;
}();

}  // namespace

pugi::xml_parse_status xml_load(pugi::xml_document& doc, uint8_t* bytes, size_t size) {
    doc.reset();
    xml_held.limit = xml_held.now + XML_MEMORY_LIMIT;
    const pugi::xml_parse_result result = doc.load_buffer_inplace(bytes, size);
    xml_held.limit = SIZE_MAX;
    return result.status;
}
