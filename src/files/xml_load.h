// XML documents read from files (a map, its .tsx), parsed within one memory budget: all pugixml
// holds for a document while it parses comes from a counting allocator, so a file of millions of
// empty elements is refused in bounded memory rather than taking gigabytes.
#pragma once
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

// The most pugixml may hold while one document parses. A map of 512 x 512 cells as <tile gid="N"/>
// elements, the largest XML-encoded layer the pattern map takes whole, needs about 27 MB.
constexpr size_t XML_MEMORY_LIMIT = size_t{32} << 20;

// Parses the `size` bytes at `bytes` into `doc` in place: the bytes are changed, and the document
// points into them, so they must outlive it. A document that would need more than
// XML_MEMORY_LIMIT fails with pugi::status_out_of_memory.
pugi::xml_parse_status xml_load(pugi::xml_document& doc, uint8_t* bytes, size_t size);
