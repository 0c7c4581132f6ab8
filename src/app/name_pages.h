// The node and echo pages of a run with WebPage= and History= set: one page
// per node and per echo with a row in the last 90 days of the history, in
// the folders nodes/ and echoes/ beside the web page (the file it is written
// to, at the end of the links at its name), each written whole under its
// file name (publish/page_file_name.h). A folder that is not there is made;
// the pages of names that no longer have a row in those days are removed,
// and nothing else in the folders is touched. The pages are written before
// the web page, which links the names whose page is there.
//
// A folder that is no directory, a page that cannot be written or an old
// one that cannot be removed is an output problem; the run goes on, the web
// page then links none of that folder's pages, and a folder where a write
// failed keeps its old pages.
#pragma once

#include <string>

#include "app/output_problems.h"
#include "base/executor.h"
#include "publish/page_links.h"
#include "report/page.h"
#include "store/name_history.h"

namespace hubtally {

struct NamePagesPlace {
  std::string page_file;  // the file the web page is written to, its links followed
  std::string run_dir;    // messages name the folders from here when they lie inside
};

// Writes the pages, each a task on `workers`. Returns the names of the pages
// written, for the web page's links.
PageLinks WriteNamePages(const NamePagesPlace& place, const PageTexts& page,
                         const NameHistories& histories, Executor& workers,
                         OutputProblems& problems);

}  // namespace hubtally
