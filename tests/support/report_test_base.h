// The base of a report's unit tests: a scratch directory the test works in,
// the page texts every report is written with, and the footer block that
// ends every report, to compare whole reports against.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "report/page.h"
#include "report/report_file.h"
#include "support/temp_dir.h"

namespace hubtally {

class ReportTestBase : public testing::Test {
 protected:
  ReportTestBase() : in_dir_(dir_.path()) {}

  // The footer block as every report ends.
  std::string Footer() {
    {
      ReportFile out("footer");
      WriteFooter(out, page_);
      out.Close();
    }
    return dir_.Read("footer");
  }

  TempDir dir_;
  DirectoryChange in_dir_;
  const PageTexts page_{"Board", {"2.0.0.0", "Linux/64"}};
};

}  // namespace hubtally
