// Printing through a real CUPS: each test starts its own cupsd on a free
// port, with its configuration, spool and queue in a temporary directory.
// The queue "formulare" (the default) passes the PDF unchanged into a file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "print/target.h"
#include "tests/print/tools.h"

extern char** environ;

namespace printout {
namespace {

using testing::TempDir;
constexpr char kCupsd[] = "/usr/sbin/cupsd";

// Binds to port 0 on the loopback address, so the kernel picks an unused port, and reads the
// choice back with getsockname. The socket is closed before returning because cupsd must bind the
// port itself. The result is 0 if binding fails.
int free_port() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

// Tries a TCP connection and drops it at once; no request is sent, so true means only that
// something listens on the port.
bool answers(int port) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// A PPD whose only filter passes a PDF through as it is (a queue without a
// PPD writes nothing to a file device).
constexpr char kPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PDFFILE.PPD"
*Manufacturer: "Test"
*Product: "(PDF file)"
*ModelName: "PDF file"
*ShortNickName: "PDF file"
*NickName: "PDF file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
)ppd";

// SetUp writes the configuration, spawns cupsd and returns only once the port answers; from then
// on lp finds this server through CUPS_SERVER. The tests compare what they submit with the file
// the queue writes to out/job.pdf.
class CupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(kCupsd, X_OK) != 0) GTEST_SKIP() << "no " << kCupsd << " (package cups-daemon): CUPS not tested";
    if (!testing::have("lp")) GTEST_SKIP() << "no lp (package cups-client): CUPS not tested";
    const std::filesystem::path d = dir_.path();
    // The filters run as the user lp, who must reach the spool.
    ::chmod(d.c_str(), 0755);
    for (const char* sub : {"spool", "cache", "state", "log", "ppd", "out"}) std::filesystem::create_directory(d / sub);
    ::chmod((d / "out").c_str(), 0777);
    port_ = free_port();
    // DirtyCleanInterval 0 has cupsd write changed state out without its usual delay; a test reads
    // the job's control file from the spool.
    std::ofstream(d / "cupsd.conf") << "Listen 127.0.0.1:" << port_ << "\nLogLevel info\nDefaultAuthType None\nDirtyCleanInterval 0\n"
                                    << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
    // Every path points into the temporary directory, away from the system's own CUPS. FileDevice
    // Yes is needed because the queue's device is a file URI, which cupsd otherwise refuses.
    std::ofstream(d / "cups-files.conf") << "ServerRoot " << d.string() << "\nRequestRoot " << (d / "spool").string()
                                         << "\nTempDir " << (d / "spool").string() << "\nCacheDir "
                                         << (d / "cache").string() << "\nStateDir " << (d / "state").string()
                                         << "\nErrorLog " << (d / "log/error_log").string() << "\nAccessLog "
                                         << (d / "log/access_log").string() << "\nPageLog "
                                         << (d / "log/page_log").string() << "\nFileDevice Yes\n";
    // DefaultPrinter, rather than Printer, makes this queue the one used when no name is given.
    std::ofstream(d / "printers.conf") << "<DefaultPrinter formulare>\nDeviceURI file://" << (d / "out/job.pdf").string()
                                       << "\nState Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n";
    // cupsd finds a queue's PPD by name under ServerRoot, so the file name must match the queue
    // name in printers.conf.
    std::ofstream(d / "ppd/formulare.ppd") << kPpd;
    for (const char* f : {"cupsd.conf", "cups-files.conf", "printers.conf", "ppd/formulare.ppd"})
      ::chmod((d / f).c_str(), 0644);

    const std::string conf = (d / "cupsd.conf").string(), files = (d / "cups-files.conf").string();
    // With -f cupsd stays in the foreground, so the spawned pid remains the daemon's own and
    // waitpid and kill reach it.
    const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (d / "log/cupsd.out").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open of descriptor 1: stderr becomes a copy of stdout and so lands in the
    // same log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    ASSERT_EQ(::posix_spawn(&cupsd_, kCupsd, &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Waits up to about 10 seconds, 200 rounds of 50 ms. waitpid with WNOHANG returns 0 while the
    // child still runs, so a cupsd that rejects its configuration fails the test at once, with its
    // log.
    for (int i = 0; i < 200 && !answers(port_); ++i) {
      int status;
      ASSERT_EQ(::waitpid(cupsd_, &status, WNOHANG), 0) << "cupsd ended at start:\n" << log_text();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(answers(port_)) << "cupsd does not answer on port " << port_ << ":\n" << log_text();
    ::setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(port_)).c_str(), 1);
  }

  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when cupsd_ is still -1; kill with -1 would signal
    // every process the user may signal.
    if (cupsd_ > 0) {
      ::kill(cupsd_, SIGTERM);
      ::waitpid(cupsd_, nullptr, 0);
    }
  }

  std::string log_text() {
    return testing::read_file(dir_ / "log/cupsd.out") + testing::read_file(dir_ / "log/error_log");
  }

  // The file the queue wrote, once it holds `bytes` (the job runs after lp has returned).
  std::string printed(std::size_t bytes) {
    std::string out;
    for (int i = 0; i < 200; ++i) {
      out = testing::read_file(dir_ / "out/job.pdf");
      // Compares with >= so that a file longer than expected also ends the wait. After about 10
      // seconds whatever is there is returned, and the caller's check fails on it.
      if (out.size() >= bytes) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return out;
  }

  TempDir dir_;
  int port_ = 0;
  pid_t cupsd_ = -1;
};

Page sample_page() {
  Page p;
  p.texts.push_back({"name", {20, 30}, 27, kTenCpi, 0, "Müller"});
  return p;
}

TEST_F(CupsTest, JobReachesTheQueueAsThePdfAt100Percent) {
  // The 3 makes a document of three pages, which pdfinfo confirms below on the copy that came out
  // of the queue.
  Result<std::string> pdf = pdf_document(sample_page(), 3, {1, 1}, {default_font(), "Überweisung"});
  ASSERT_TRUE(pdf);
  Result<std::string> job = submit_to_cups(CupsQueue{"formulare"}, *pdf, "Überweisung");
  ASSERT_TRUE(job) << job.error() << "\n" << log_text();
  EXPECT_TRUE(job->starts_with("formulare-")) << *job;
  const std::string out = printed(pdf->size());
  // The filter changes nothing, so the output must equal the submitted PDF byte for byte.
  ASSERT_EQ(out, *pdf) << log_text();
  std::ofstream(dir_ / "back.pdf", std::ios::binary) << out;
  EXPECT_EQ(testing::run("pdfinfo '" + (dir_ / "back.pdf").string() + "' | grep -c '^Pages: *3$'").output, "1\n");
  // The job asked for no scaling: its attributes are in the control file.
  std::string control;
  for (int i = 0; i < 100 && control.find("print-scaling") == std::string::npos; ++i) {
    if (i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The spool starts empty, so this job has number 1 and its control file is c00001.
    control = testing::read_file(dir_ / "spool/c00001");
  }
  const std::size_t at = control.find("print-scaling");
  ASSERT_NE(at, std::string::npos);
  // In IPP's encoding a two-byte length follows the attribute name, then the value. The name has
  // 13 characters, so the six bytes after it are 00 04 and "none". The explicit length 6 keeps the
  // leading zero byte in the expected string.
  EXPECT_EQ(control.substr(at + 13, 6), std::string("\x00\x04none", 6));
}

TEST_F(CupsTest, EmptyQueueNameIsTheDefaultQueue) {
  Outcome done = print_page(CupsQueue{}, dir_.path(), sample_page(), 1, {});
  ASSERT_TRUE(done) << done.error() << "\n" << log_text();
  // The PDF is made inside print_page, so its exact size is unknown here; 1000 bytes is just a
  // threshold for the wait, and only the header is checked.
  EXPECT_TRUE(printed(1000).starts_with("%PDF-"));
}

TEST_F(CupsTest, QueueThatDoesNotExistSaysSo) {
  // A bare header line is enough as a document, since the submission has to fail on the queue
  // name.
  Result<std::string> job = submit_to_cups(CupsQueue{"gibtsnicht"}, "%PDF-1.5\n", "x");
  ASSERT_FALSE(job);
  EXPECT_EQ(job.error(), "Die CUPS-Warteschlange „gibtsnicht“ gibt es nicht.");
}

// A plain TEST without the fixture, so no cupsd is started and CUPS_SERVER names a port where
// nothing listens.
TEST(Cups, ServerThatDoesNotRunSaysSo) {
  if (!testing::have("lp")) GTEST_SKIP() << "no lp (package cups-client)";
  ::setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(free_port())).c_str(), 1);
  // A named queue and the default one must give the same message, not one about a missing queue.
  for (const CupsQueue& q : {CupsQueue{"formulare"}, CupsQueue{}}) {
    Result<std::string> job = submit_to_cups(q, "%PDF-1.5\n", "x");
    ASSERT_FALSE(job);
    EXPECT_EQ(job.error(), "CUPS ist nicht erreichbar: der Druckdienst läuft nicht.");
  }
}

}  // namespace
}  // namespace printout
