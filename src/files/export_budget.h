// The budget of the console's view (ui/console_view.h): what the export of the page as it stands
// would hold, kept in `budget` as the page changes. A cell counts as the export takes it
// (files/export_cells.h), a bad one in its majority bank, so the budget also stands while the
// export would refuse the page.
#pragma once

// Brings `budget` up to the page (under its overlays), the map's palette overrides, the document's
// console and Ctrl+E's FLIP and DEDUP. Only what changed since the last count is counted again:
// the cells whose pixels changed, the map's columns written (doc/pattern_map.h), so a frame in
// which nothing changed costs one compare of the page's rows in place.
void budget_update();
void export_budget_reset();
