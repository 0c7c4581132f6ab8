#include "app/name_pages.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <new>
#include <optional>
#include <set>
#include <vector>

#include "base/atomic_file.h"
#include "base/executor.h"
#include "base/run_error.h"
#include "publish/name_page.h"
#include "publish/page_file_name.h"

namespace hubtally {
namespace {

// One of the two folders and how its writing went.
struct PageFolder {
  std::string_view what;  // "node page"
  std::string path;       // as the program opens it
  std::string shown;      // as messages name it, "/" at its end
  bool usable = false;    // there, a directory
  std::atomic<bool> failed = false;  // a page of it could not be written
};

// One page to write.
struct PageJob {
  PageFolder* folder;
  std::string file;
  const NodeHistory* node = nullptr;
  const EchoHistory* echo = nullptr;
  int error = 0;
  bool written = false;
};

std::string DirectoryPartOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string FileNamePartOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

// The folder, made when it is not there: 0, or why it cannot hold pages.
int MakePageFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  if (errno != EEXIST) return errno;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

void ReportPageProblem(OutputProblems& problems, const std::string& text) {
  problems.Report(text, " ERROR: " + text);
}

// Room for a page of 90 days of a name (about 20 to 26 kB), so that its
// buffer is not moved as it grows.
constexpr size_t kPageBytesReserved = size_t{32} * 1024;

// Makes and writes one page: its error, 0 once written; nothing when the
// page was left alone because a page of its folder failed before (a full disk,
// most likely), which keeps the rest of the folder as it is. Memory that
// runs out comes back as the exception through the task's Future.
std::optional<int> WritePage(const PageJob& job, const NamePageFrame& frame,
                             const NameHistories& histories) {
  if (job.folder->failed) return std::nullopt;
  std::string page;
  page.reserve(kPageBytesReserved);
  if (job.node != nullptr) {
    AppendNodePage(page, frame, histories.node_days_recorded, *job.node);
  } else {
    AppendEchoPage(page, frame, histories.echo_days_recorded, *job.echo);
  }
  const int error = WriteFileKeepingPrevious(job.folder->path + job.file, page);
  if (error != 0) job.folder->failed = true;
  return error;
}

// Writes the pages, each a task on `workers`, and keeps in each job how it
// went. The main thread takes the results in the pages' order, running the
// tasks no worker has started; with one thread it writes them all, in that
// order.
void WritePageJobs(std::vector<PageJob>& jobs, const NamePageFrame& frame,
                   const NameHistories& histories, Executor& workers) {
  std::vector<Future<std::optional<int>>> pages;
  pages.reserve(jobs.size());
  for (const PageJob& job : jobs) {
    pages.push_back(workers.Submit([&job, &frame, &histories] {
      return WritePage(job, frame, histories);
    }));
  }
  for (size_t i = 0; i < jobs.size(); ++i) {
    PageJob& job = jobs[i];
    std::optional<int> error;
    try {
      error = pages[i].Get();
    } catch (const std::bad_alloc&) {
      error = ENOMEM;
      job.folder->failed = true;
    }
    if (!error) continue;
    job.error = *error;
    job.written = *error == 0;
  }
}

// The page whose previous version `entry` holds, if it is such a name.
std::string_view PageKeptUnder(std::string_view entry) {
  constexpr std::string_view kEnd = ".previous";
  if (entry.size() <= 1 + kEnd.size() || !entry.starts_with('.') || !entry.ends_with(kEnd)) {
    return {};
  }
  const std::string_view page = entry.substr(1, entry.size() - 1 - kEnd.size());
  return IsPageFileName(page) ? page : std::string_view();
}

// Removes the folder's pages that no page of this run holds, and their
// previous versions: entries that are no directory and whose name is a
// page's file name, or the name its previous version is kept under.
void RemovePagesOfNamesGone(const PageFolder& folder,
                            const std::set<std::string, std::less<>>& written,
                            OutputProblems& problems) {
  DIR* dir = ::opendir(folder.path.c_str());
  if (dir == nullptr) {
    ReportPageProblem(problems, "Could not read the " + std::string(folder.what) + "s " +
                                    folder.shown + ": " + ErrorText(errno));
    return;
  }
  const int fd = ::dirfd(dir);
  std::vector<std::string> old;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    std::string_view page = PageKeptUnder(name);
    if (page.empty() && IsPageFileName(name)) page = name;
    if (page.empty() || written.contains(page)) continue;
    struct stat st {};
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
      continue;
    }
    old.emplace_back(name);
  }
  for (const std::string& name : old) {
    if (::unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
      ReportPageProblem(problems, "Could not remove the old " + std::string(folder.what) + " " +
                                      folder.shown + name + ": " + ErrorText(errno));
    }
  }
  ::closedir(dir);
}

}  // namespace

PageLinks WriteNamePages(const NamePagesPlace& place, const PageTexts& page,
                         const NameHistories& histories, Executor& workers,
                         OutputProblems& problems) {
  const std::string directory = DirectoryPartOf(place.page_file);
  std::string shown_directory = directory;
  if (!place.run_dir.empty() && shown_directory.starts_with(place.run_dir + "/")) {
    shown_directory.erase(0, place.run_dir.size() + 1);
  }
  std::array<PageFolder, 2> folders;
  folders[0].what = "node page";
  folders[1].what = "echo page";
  for (auto [folder, name] :
       {std::pair{&folders[0], kNodePagesFolder}, std::pair{&folders[1], kEchoPagesFolder}}) {
    folder->path = directory + std::string(name) + "/";
    folder->shown = shown_directory + std::string(name) + "/";
    if (int error = MakePageFolder(folder->path); error != 0) {
      ReportPageProblem(problems, "Could not write the " + std::string(folder->what) + "s " +
                                      folder->shown + ": " + ErrorText(error));
    } else {
      folder->usable = true;
    }
  }

  std::vector<PageJob> jobs;
  jobs.reserve(histories.nodes.size() + histories.echoes.size());
  if (folders[0].usable) {
    for (const NodeHistory& node : histories.nodes) {
      if (std::optional<std::string> file = PageFileName(node.node)) {
        jobs.push_back({&folders[0], std::move(*file), &node, nullptr});
      }
    }
  }
  if (folders[1].usable) {
    for (const EchoHistory& echo : histories.echoes) {
      if (std::optional<std::string> file = PageFileName(echo.echo)) {
        jobs.push_back({&folders[1], std::move(*file), nullptr, &echo});
      }
    }
  }
  std::string main_page_link = "../";
  AppendUrlSegment(main_page_link, FileNamePartOf(place.page_file));
  const NamePageFrame frame{page, std::move(main_page_link), histories.range};
  WritePageJobs(jobs, frame, histories, workers);

  PageLinks links;
  for (PageFolder& folder : folders) {
    if (!folder.usable) continue;
    std::set<std::string, std::less<>> written;
    std::set<std::string, std::less<>>& linked =
        &folder == &folders[0] ? links.nodes : links.echoes;
    bool reported = false;  // the first failure; the pages after it were not tried
    for (const PageJob& job : jobs) {
      if (job.folder != &folder) continue;
      if (job.error != 0 && !reported) {
        ReportPageProblem(problems, "Could not write the " + std::string(folder.what) + " " +
                                        folder.shown + job.file + ": " + ErrorText(job.error));
        reported = true;
      }
      if (!job.written) continue;
      written.insert(job.file);
      linked.insert(job.node != nullptr ? job.node->node : job.echo->echo);
    }
    if (folder.failed) {
      linked.clear();  // some pages are old, some new: none is linked
    } else {
      RemovePagesOfNamesGone(folder, written, problems);
    }
  }
  return links;
}

}  // namespace hubtally
