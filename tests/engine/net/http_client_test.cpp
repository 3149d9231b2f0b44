/*
 * Runs HttpClient against a server on this machine and checks what its listeners are told and what
 * is left on disk. The client does its work on a thread of its own and hands results to the
 * runtime, so a test starts a request, steps the runtime with waitFor until a listener has set a
 * flag, and then looks at the result. The fixture's routes give short, endless, cut and stalled
 * answers; gates hold a handler back until the test opens them, and a counter shows how much the
 * server got out. Gates must be opened and the client dropped before the server is stopped.
 */
#include "engine/net/http_client.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/files/files.hpp"
#include "engine/runtime/runtime.hpp"
#include "tests/engine/files/scratch_dir.hpp"
#include "tests/engine/net/loopback_server.hpp"

namespace {

using engine::DownloadEnd;
using engine::DownloadProgress;
using engine::HttpClient;
using engine::HttpResponse;
using testsupport::ScratchDir;
using testsupport::treeOf;

// Builds a fixed text of small letters: it starts "afk" and repeats every 91 characters. As 64 KB
// is no multiple of 91, a piece of that size written at the wrong offset breaks a comparison with
// the original.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 31 + i / 7) % 26);
  return s;
}

// One megabyte, 1048576 bytes. The routes with large bodies send ranges of it, and the tests
// compare files with it.
const std::string kBig = pattern(1 << 20);

// An answer that never ends stops by itself after this much, so that a client
// that fails to stop it still ends its test.
constexpr std::size_t kEndlessBound = 256u << 20;
// What may still be on its way (socket buffers on both sides) when a client stops
// reading: far below kEndlessBound.
constexpr std::size_t kInFlightSlack = 32u << 20;

// Escapes everything but letters, digits and "-._~", so that a whole URL fits into one query
// value: ":" becomes "%3A". An "&" left as it is would end the value and cut a nested address
// short.
std::string queryEncoded(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned, since a negative char would be out of range for isalnum and would give a
  // negative index into the digits.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// A one-shot gate a handler can wait on; opened by the test (or at teardown).
class Gate {
 public:
  void open() {
    // The flag changes under the lock that wait() checks it with, so an opening cannot slip
    // between that check and the sleep. The gate stays open: whoever waits later passes at once.
    std::lock_guard l(m_);
    open_ = true;
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock l(m_);
    cv_.wait(l, [&] { return open_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

class HttpClientTest : public ::testing::Test {
 protected:
  // The routes are registered first and the server starts at the very end, so no request can meet
  // a half-filled table.
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::atoi(req.matches[1].str().c_str());
      res.set_content("status " + req.matches[1].str(), "text/plain");
    });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + "|" + req.get_header_value("X-Test") + "|" + req.get_header_value("Content-Type") +
                          "|" + req.body,
                      "text/plain");
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // "/to?code=307&url=..." redirects there with that status.
    auto redirectTo = [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect(req.get_param_value("url"), std::atoi(req.get_param_value("code").c_str()));
    };
    s.Get("/to", redirectTo);
    s.Post("/to", redirectTo);
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    auto method = [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + "|" + req.body, "text/plain");
    };
    s.Get("/method", method);
    s.Post("/method", method);
    // Endless answers (up to kEndlessBound), counting what they got out.
    auto endless = [this](int status) {
      return [this, status](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_chunked_content_provider("application/octet-stream",
                                         [this](std::size_t offset, httplib::DataSink& sink) {
                                           if (offset >= kEndlessBound) {
                                             sink.done();
                                             return true;
                                           }
                                           // The write fails once the client has closed the
                                           // connection; returning false then ends the answer.
                                           // Only pieces that were accepted are added to the
                                           // counter.
                                           if (!sink.write(kBig.data(), 64 * 1024)) return false;
                                           endlessSent_ += 64 * 1024;
                                           return true;
                                         });
      };
    };
    s.Get("/endless", endless(200));
    s.Get("/endless404", endless(404));
    // Announces ten gigabytes.
    s.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(10ull << 30, "application/zip",
                               [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                                 // The bound is the shared counter and not the offset, so a test
                                 // that asks for this route after another endless one has to set
                                 // the counter back to zero.
                                 if (endlessSent_ >= kEndlessBound || !sink.write(kBig.data(), 64 * 1024)) return false;
                                 endlessSent_ += 64 * 1024;
                                 return true;
                               });
    });
    s.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      hangGate_.wait();
      res.set_content("late", "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kBig.size(), "application/zip",
                               [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 // The length is what is left of the body, so the megabyte goes
                                 // out in 16 pieces of 64 KB and the last one cannot run past the
                                 // end.
                                 sink.write(kBig.data() + offset, std::min<std::size_t>(length, 64 * 1024));
                                 return true;
                               });
    });
    s.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/zip", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= kBig.size()) {
          sink.done();
          return true;
        }
        // Chunked, so no length is announced: ten pieces of 100 KB and one of 24 KB, then done().
        sink.write(kBig.data() + offset, std::min<std::size_t>(kBig.size() - offset, 100 * 1024));
        return true;
      });
    });
    // Promises a megabyte and hangs up after 100 KB.
    s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kBig.size(), "application/zip",
                               [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 // Two pieces of 50 KB go out, at offsets 0 and 51200. At 102400
                                 // the provider gives up, and the connection closes with most of
                                 // the promised length missing.
                                 if (offset >= 100 * 1024) return false;
                                 sink.write(kBig.data() + offset, 50 * 1024);
                                 return true;
                               });
    });
    // Sends a first part, then waits for the test before sending the rest.
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/zip", [this](std::size_t offset, httplib::DataSink& sink) {
        // The provider is called at offsets 0, 1000 and 5000: the first piece goes out at once,
        // the gate holds the second, and the third call ends the answer.
        if (offset == 0) {
          sink.write(kBig.data(), 1000);
          return true;
        }
        stallGate_.wait();
        if (offset < 5000) {
          sink.write(kBig.data() + offset, 4000);
          return true;
        }
        sink.done();
        stallDone_ = true;
        return true;
      });
    });
    server_.start();
  }

  void TearDown() override {
    // A handler still waiting on a gate would keep one of the server's threads busy, and stop()
    // could not finish, so both gates are opened first, also when a test has failed half way.
    hangGate_.open();
    stallGate_.open();
    http_.reset();  // closes kept-alive connections, so the server stops at once
    server_.stop();
  }

  // Steps the virtual clock until pred holds; real I/O gets time between frames.
  bool waitFor(const std::function<bool()>& pred) { return runtime_.runUntil(pred, 5e6); }

  // Asks for a path on the test server and waits for the answer. If none comes, the expectation
  // fails and an empty response is returned, so the caller's own checks still run.
  HttpResponse get(const std::string& path, double timeout = 10) {
    std::optional<HttpResponse> got;
    http_
        ->request({.method = "GET", .url = server_.url(path), .timeoutSeconds = timeout},
                  [&](const HttpResponse& r) { got = r; })
        .release();
    // The listener writes into a local by reference; that holds because this function steps the
    // runtime until the answer is in.
    EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
    return got.value_or(HttpResponse{});
  }

  testsupport::LoopbackServer server_;
  Gate hangGate_;
  Gate stallGate_;
  std::atomic<bool> stallDone_{false};
  std::atomic<std::size_t> endlessSent_{0};
  engine::Runtime runtime_;
  // Kept in an optional so that a test can replace it by a client with other options, or drop it
  // early. It is declared after the runtime it uses and so is destroyed before it.
  std::optional<HttpClient> http_{std::in_place, runtime_};
  ScratchDir dir_;
};

TEST_F(HttpClientTest, AnswersCarryTheirStatusAndBody) {
  // A 404 or 500 is an answer: isError stays false and only ok() turns false. The redirect shows
  // the status and body of its last hop.
  struct Case {
    std::string path;
    long status;
    std::string body;
    bool ok;
  } cases[] = {
      {"/hello", 200, "hi", true},
      {"/status/201", 201, "status 201", true},
      {"/status/404", 404, "status 404", false},
      {"/status/500", 500, "status 500", false},
      {"/redirect", 200, "hi", true},
  };
  for (const auto& c : cases) {
    HttpResponse r = get(c.path);
    EXPECT_FALSE(r.isError) << c.path;  // an answer is not a network error
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.response, c.body) << c.path;
    EXPECT_EQ(r.ok(), c.ok) << c.path;
    EXPECT_NE(r.requestId, 0u);
  }
}

TEST_F(HttpClientTest, NoAnswerIsAnError) {
  // A port that was free a moment ago: nothing listens there.
  int deadPort = 0;
  {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The port was left at zero, so bind picked a free one; getsockname tells which.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    deadPort = ntohs(addr.sin_port);
    ::close(fd);  // bound, never listened: connections are refused
  }
  // Three ways to get no answer: a refused connection, a scheme that is not HTTP, and no address
  // at all. In each of them the status is 0 and the response holds a message instead of a body.
  for (std::string url :
       {"http://127.0.0.1:" + std::to_string(deadPort) + "/x", std::string("ftp://127.0.0.1/x"), std::string("")}) {
    std::optional<HttpResponse> got;
    http_->request({.url = url}, [&](const HttpResponse& r) { got = r; }).release();
    ASSERT_TRUE(waitFor([&] { return got.has_value(); })) << url;
    EXPECT_TRUE(got->isError) << url;
    EXPECT_EQ(got->status, 0) << url;
    EXPECT_FALSE(got->response.empty()) << url;
    EXPECT_FALSE(got->ok());
  }
}

TEST_F(HttpClientTest, TimeOutGivesAnError) {
  // The handler waits on a gate that opens only at teardown, so nothing but the limit of 0.3
  // seconds can end this request.
  HttpResponse r = get("/hang", 0.3);
  EXPECT_TRUE(r.isError);
  EXPECT_EQ(r.status, 0);
}

TEST_F(HttpClientTest, PostSendsBodyAndHeaders) {
  std::optional<HttpResponse> got;
  http_
      ->request({.method = "POST",
                 .url = server_.url("/echo"),
                 .headers = {{"X-Test", "yes"}, {"Content-Type", "application/x-www-form-urlencoded"}},
                 .body = "v=1&tid=UA-1&cid=abc"},
                [&](const HttpResponse& r) { got = r; })
      .release();
  ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
  EXPECT_EQ(got->status, 200);
  // The route joins method, both headers and body with bars, so this one comparison covers the
  // whole request.
  EXPECT_EQ(got->response, "POST|yes|application/x-www-form-urlencoded|v=1&tid=UA-1&cid=abc");
}

TEST_F(HttpClientTest, HeadersThatWouldSplitTheRequestAreRefused) {
  std::optional<HttpResponse> got;
  http_
      ->request({.method = "POST", .url = server_.url("/echo"), .headers = {{"X-Test", "a\r\nX-Evil: 1"}}},
                [&](const HttpResponse& r) { got = r; })
      .release();
  ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
  EXPECT_TRUE(got->isError);
}

TEST(HttpClientLoopback, LoopbackAddressesAreRecognised) {
  struct Case {
    const char* url;
    bool loopback;
  } cases[] = {
      {"http://127.0.0.1:8080/x", true},
      {"http://127.1.2.3/", true},
      {"http://localhost/a", true},
      {"https://LOCALHOST:1/", true},
      {"http://[::1]:9/", true},
      {"https://promo.example.com/x", false},
      {"http://127.0.0.1.example.com/", false},
      {"http://10.0.0.1/", false},
      {"not a url", false},
      {"", false},
      // Names other than "localhost" itself would be looked up.
      {"http://foo.localhost/", false},
      {"http://localhost./", false},
      {"http://127.0.0.1@example.com/", false},
      {"http://user@127.0.0.1/", true},
      {"http://[::2]/", false},
      {"http://[::ffff:127.0.0.1]/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpClient::isLoopbackUrl(c.url), c.loopback) << c.url;
}

TEST_F(HttpClientTest, ALoopbackOnlyClientRefusesOtherHostsAndFollowsNoRedirectOut) {
  HttpClient::Options options;
  options.loopbackOnly = true;
  // Replaces the fixture's client: emplace destroys the old one first, then builds one with these
  // options on the same runtime.
  http_.emplace(runtime_, options);
  EXPECT_EQ(get("/hello").response, "hi");  // this machine is fine
  EXPECT_EQ(get("/redirect").response, "hi");

  std::optional<HttpResponse> got;
  http_
      ->request({.method = "GET", .url = "http://promo.example.com/config.json"},
                [&](const HttpResponse& r) { got = r; })
      .release();
  ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
  EXPECT_TRUE(got->isError);
  EXPECT_EQ(got->status, 0);

  std::optional<DownloadEnd> end;
  http_
      ->download("http://content.example.com/pack.zip", dir_.path() / "pack.zip", nullptr,
                 [&](const DownloadEnd& e) { end = e; })
      .release();
  ASSERT_TRUE(waitFor([&] { return end.has_value(); }));
  EXPECT_TRUE(end->isError);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "pack.zip"));
}

TEST_F(HttpClientTest, ALoopbackOnlyClientTakesNoProxyElsewhere) {
  // Atomic, so the count holds whichever thread the hook runs on.
  std::atomic<int> handedOver{0};
  HttpClient::Options options;
  options.loopbackOnly = true;
  options.proxy = "http://foo.localhost:1";  // a name, though one libcurl would answer itself
  options.onHandOver = [&](const std::string&) { ++handedOver; };
  http_.emplace(runtime_, options);
  HttpResponse r = get("/hello");
  EXPECT_TRUE(r.isError);
  // The target is on this machine, so the refusal can only come from the proxy's name, and it
  // comes before any address is handed on.
  EXPECT_EQ(r.response, "refused: the proxy is not on this machine");
  EXPECT_EQ(handedOver.load(), 0);
  http_.reset();  // before the hook's state goes
}

TEST_F(HttpClientTest, ListenersRunLaterOnTheEventThread) {
  const auto eventThread = std::this_thread::get_id();
  bool called = false;
  std::thread::id calledOn;
  auto request = http_->request({.url = server_.url("/hello")}, [&](const HttpResponse&) {
    called = true;
    calledOn = std::this_thread::get_id();
  });
  const engine::RequestId id = request.id();
  // However fast the server is, a listener does not run inside request(); it waits until the
  // runtime is stepped, which first happens in waitFor. Callers can therefore finish their own
  // set-up after asking.
  EXPECT_FALSE(called);
  EXPECT_TRUE(http_->isActive(id));
  ASSERT_TRUE(waitFor([&] { return called; }));
  EXPECT_EQ(calledOn, eventThread);
  // By the time the listener has run, the request is no longer counted as active.
  EXPECT_FALSE(http_->isActive(id));
  EXPECT_EQ(http_->activeCount(), 0u);
}

TEST_F(HttpClientTest, EnvironmentProxiesAreNotUsed) {
  // A client that heeded these would go to port 9 instead of the test server, and the status would
  // not be 200.
  setenv("http_proxy", "http://127.0.0.1:9", 1);
  setenv("HTTP_PROXY", "http://127.0.0.1:9", 1);
  setenv("no_proxy", "", 1);
  HttpResponse r = get("/hello");
  unsetenv("http_proxy");
  unsetenv("HTTP_PROXY");
  EXPECT_EQ(r.status, 200);
}

TEST_F(HttpClientTest, CancelledRequestDeliversNothing) {
  bool cancelledCalled = false;
  auto request = http_->request({.url = server_.url("/hello")}, [&](const HttpResponse&) { cancelledCalled = true; });
  const engine::RequestId id = request.id();
  EXPECT_TRUE(http_->cancel(id));
  // The first call ends the request and says so; the second finds nothing left to cancel.
  EXPECT_FALSE(http_->cancel(id));
  EXPECT_FALSE(http_->isActive(id));
  HttpResponse later = get("/hello");  // a later request completes: the worker has moved on
  EXPECT_EQ(later.status, 200);
  // Gives a late delivery time to show itself before the flag is read.
  runtime_.advance(500);
  EXPECT_FALSE(cancelledCalled);
}

// What one download told its listeners. They write to it by reference, so it must live until the
// download has ended or been cancelled.
struct DownloadLog {
  std::vector<DownloadProgress> progress;
  std::optional<DownloadEnd> end;
};

TEST_F(HttpClientTest, RedirectsAreFollowedHopByHop) {
  const std::string port = std::to_string(server_.port());
  // The last hop answers with method and body, so the expected text shows both what was sent and
  // what was dropped: a posted "v=1" arrives as "GET|" after a 303 and as "POST|v=1" after a 307.
  struct Case {
    const char* method;
    std::string path;
    std::string body;  // what the last hop answers
  } cases[] = {
      {"GET", "/to?code=301&url=/method", "GET|"},
      {"GET", "/to?code=308&url=/method", "GET|"},
      {"GET", "/to?code=302&url=" + queryEncoded("http://localhost:" + port + "/method"), "GET|"},
      {"GET", "/to?code=302&url=" + queryEncoded("http://127.0.0.1:" + port + "/to?code=303&url=/method"), "GET|"},
      // A form posted and answered with a redirect is followed by a plain GET...
      {"POST", "/to?code=301&url=/method", "GET|"},
      {"POST", "/to?code=302&url=/method", "GET|"},
      {"POST", "/to?code=303&url=/method", "GET|"},
      // ...unless the server asks for the request again as it was.
      {"POST", "/to?code=307&url=/method", "POST|v=1"},
      {"POST", "/to?code=308&url=/method", "POST|v=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    std::optional<HttpResponse> got;
    http_
        ->request(
            {.method = c.method, .url = server_.url(c.path), .body = std::string(c.method) == "POST" ? "v=1" : ""},
            [&](const HttpResponse& r) { got = r; })
        .release();
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_FALSE(got->isError) << got->response;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->response, c.body);
  }

  HttpResponse loop = get("/loop");
  EXPECT_TRUE(loop.isError);
  // Giving up on a chain is an error, yet the status is that of the last answer received, a 302,
  // and not 0.
  EXPECT_EQ(loop.status, 302);
  EXPECT_NE(loop.response.find("too many redirects"), std::string::npos) << loop.response;

  // A download's file holds the last answer only.
  DownloadLog log;
  http_
      ->download(server_.url("/to?code=302&url=/big"), dir_ / "pack.zip", nullptr,
                 [&](const DownloadEnd& e) { log.end = e; })
      .release();
  ASSERT_TRUE(waitFor([&] { return log.end.has_value(); }));
  EXPECT_FALSE(log.end->isError) << log.end->response;
  EXPECT_EQ(engine::files::readFile(dir_ / "pack.zip", kBig.size()), kBig);
  EXPECT_EQ(treeOf(dir_.path()), std::vector<std::string>{"pack.zip"});
}

TEST_F(HttpClientTest, ALoopbackOnlyClientRefusesARedirectToANameBeforeLookingItUp) {
  std::mutex mu;
  std::vector<std::string> handedOver;  // every address libcurl was given
  HttpClient::Options options;
  options.loopbackOnly = true;
  // The hook and the test body may run on different threads, so the list is read, cleared and
  // filled under the mutex.
  options.onHandOver = [&](const std::string& url) {
    std::lock_guard l(mu);
    handedOver.push_back(url);
  };
  http_.emplace(runtime_, options);
  const std::string port = std::to_string(server_.port());
  struct Case {
    std::string url;  // where the loopback server redirects to
    bool refused;
    std::string host;  // named in the refusal
  } cases[] = {
      {"http://example.invalid/pack.zip", true, "example.invalid"},
      {"http://some-name:" + port + "/hello", true, "some-name"},
      {"http://foo.localhost:" + port + "/hello", true, "foo.localhost"},
      {"http://127.0.0.1.example.com:" + port + "/hello", true, "127.0.0.1.example.com"},
      {"https://promo.example.com/x", true, "promo.example.com"},
      {"http://localhost:" + port + "/hello", false, ""},
      {"http://127.0.0.1:" + port + "/hello", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Requests and downloads go through the same cases, so neither can follow a redirect that the
    // other refuses.
    for (bool download : {false, true}) {
      SCOPED_TRACE(download ? "download" : "request");
      {
        std::lock_guard l(mu);
        handedOver.clear();
      }
      // The first address is on this machine and is recorded too. A refused case must therefore
      // leave exactly one entry, an allowed one two: this address and then the target.
      const std::string first = server_.url("/to?code=302&url=" + queryEncoded(c.url));
      bool isError = false;
      long status = 0;
      std::string response;
      bool ended = false;
      if (download) {
        http_
            ->download(first, dir_ / "pack.zip", nullptr,
                       [&](const DownloadEnd& e) {
                         ended = true;
                         isError = e.isError;
                         status = e.status;
                         response = e.response;
                       })
            .release();
      } else {
        http_
            ->request({.url = first},
                      [&](const HttpResponse& r) {
                        ended = true;
                        isError = r.isError;
                        status = r.status;
                        response = r.response;
                      })
            .release();
      }
      ASSERT_TRUE(waitFor([&] { return ended; }));
      std::vector<std::string> urls;
      {
        std::lock_guard l(mu);
        urls = handedOver;
      }
      if (c.refused) {
        EXPECT_TRUE(isError);
        // The redirect itself was answered, so its status stays; a first address that is refused
        // gives 0 instead.
        EXPECT_EQ(status, 302);
        EXPECT_EQ(response, "redirect refused: not an address on this machine (" + c.host + ")");
        EXPECT_EQ(urls, std::vector<std::string>{first});  // the name never reached libcurl
        EXPECT_TRUE(treeOf(dir_.path()).empty());
      } else {
        EXPECT_FALSE(isError) << response;
        EXPECT_EQ(status, 200);
        EXPECT_EQ(urls, (std::vector<std::string>{first, c.url}));
        // Clears the way for the next round. After a plain request there is no such file, and
        // remove() then just returns false.
        std::filesystem::remove(dir_ / "pack.zip");
      }
    }
  }

  // The first address is checked as well, before libcurl has it.
  {
    std::lock_guard l(mu);
    handedOver.clear();
  }
  std::optional<HttpResponse> got;
  http_->request({.url = "http://some-name:" + port + "/hello"}, [&](const HttpResponse& r) { got = r; }).release();
  ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
  EXPECT_TRUE(got->isError);
  EXPECT_EQ(got->response, "refused: not an address on this machine (some-name)");
  {
    std::lock_guard l(mu);
    EXPECT_TRUE(handedOver.empty());
  }
  http_.reset();  // before the hook's state goes
}

TEST_F(HttpClientTest, DownloadsReportProgressAndWriteTheFile) {
  struct Case {
    const char* path;
    // What each progress event should give as the full size: 1048576 where the server announces a
    // length, -1 where the answer is chunked and the length is unknown.
    std::int64_t estimated;
  } cases[] = {{"/big", static_cast<std::int64_t>(kBig.size())}, {"/chunked", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    DownloadLog log;
    auto target = dir_ / "pack.zip";
    http_
        ->download(
            server_.url(c.path), target, [&](const DownloadProgress& p) { log.progress.push_back(p); },
            [&](const DownloadEnd& e) { log.end = e; })
        .release();
    ASSERT_TRUE(waitFor([&] { return log.end.has_value(); }));
    EXPECT_FALSE(log.end->isError) << log.end->response;
    EXPECT_EQ(log.end->status, 200);
    EXPECT_EQ(log.end->path, target);
    EXPECT_EQ(engine::files::readFile(target, kBig.size()), kBig);
    EXPECT_EQ(treeOf(dir_.path()), std::vector<std::string>{"pack.zip"});  // no ".part" left
    ASSERT_FALSE(log.progress.empty());
    std::int64_t last = 0;
    for (const auto& p : log.progress) {
      // The count may stand still between two events but must not go back.
      EXPECT_GE(p.bytesTransferred, last);
      EXPECT_EQ(p.bytesEstimated, c.estimated);
      last = p.bytesTransferred;
    }
    // Not an equality: the last progress event may come before the last bytes do, and the end
    // listener reports the finish.
    EXPECT_LE(last, static_cast<std::int64_t>(kBig.size()));
    std::filesystem::remove(target);
  }
}

TEST_F(HttpClientTest, DownloadOfAFailedAnswerIsAFailureAndLeavesNoFile) {
  for (const char* path : {"/status/404", "/status/500", "/status/403"}) {
    SCOPED_TRACE(path);
    DownloadLog log;
    http_
        ->download(
            server_.url(path), dir_ / "fresh.zip", [&](const DownloadProgress& p) { log.progress.push_back(p); },
            [&](const DownloadEnd& e) { log.end = e; })
        .release();
    ASSERT_TRUE(waitFor([&] { return log.end.has_value(); }));
    EXPECT_TRUE(log.end->isError);
    // "/status/" has eight characters, so path + 8 is the text "404", used here as a number and
    // below as the end of the body.
    EXPECT_EQ(log.end->status, std::atoi(path + 8));
    EXPECT_EQ(log.end->response, std::string("status ") + (path + 8));
    // The text of a failed answer goes into response and not into the file, so no progress is
    // reported and nothing is created.
    EXPECT_TRUE(log.progress.empty());
    EXPECT_TRUE(treeOf(dir_.path()).empty());
  }
  // A file already in place (a cached image) stays as it was.
  ASSERT_TRUE(engine::files::writeFile(dir_ / "icon.png", "old"));
  DownloadLog log;
  http_->download(server_.url("/status/404"), dir_ / "icon.png", nullptr, [&](const DownloadEnd& e) { log.end = e; })
      .release();
  ASSERT_TRUE(waitFor([&] { return log.end.has_value(); }));
  EXPECT_TRUE(log.end->isError);
  // The old content must survive a failure, so the target may not be opened for writing before the
  // answer is known to be good.
  EXPECT_EQ(engine::files::readFile(dir_ / "icon.png", 1024), "old");
  EXPECT_EQ(treeOf(dir_.path()), std::vector<std::string>{"icon.png"});
}

TEST_F(HttpClientTest, ABodyCutShortIsAFailureAndLeavesNoFile) {
  DownloadLog log;
  http_
      ->download(
          server_.url("/cut"), dir_ / "pack.zip", [&](const DownloadProgress& p) { log.progress.push_back(p); },
          [&](const DownloadEnd& e) { log.end = e; })
      .release();
  ASSERT_TRUE(waitFor([&] { return log.end.has_value(); }));
  // The answer announced 1048576 bytes and sent 102400. The good status alone does not make a
  // download a success; the missing bytes turn it into an error.
  EXPECT_TRUE(log.end->isError);
  EXPECT_EQ(log.end->status, 200);  // the answer began well
  EXPECT_FALSE(log.end->response.empty());
  EXPECT_TRUE(treeOf(dir_.path()).empty());
}

TEST_F(HttpClientTest, CancelInTheMiddleOfADownloadLeavesNothing) {
  DownloadLog log;
  auto target = dir_ / "pack.zip";
  auto download = http_->download(
      server_.url("/stall"), target, [&](const DownloadProgress& p) { log.progress.push_back(p); },
      [&](const DownloadEnd& e) { log.end = e; });
  const engine::RequestId id = download.id();
  // After the first progress event the server is held at the gate, so the download is certainly
  // unfinished when it is cancelled below.
  ASSERT_TRUE(waitFor([&] { return !log.progress.empty(); }));
  EXPECT_EQ(log.progress.back().bytesEstimated, -1);
  // The bytes collect in a file of another name, and the target appears only when the download
  // succeeds.
  EXPECT_TRUE(engine::files::exists(HttpClient::partPath(target)));
  ASSERT_TRUE(http_->cancel(id));
  // Checked without stepping the runtime in between: the partial file must be gone when cancel()
  // returns, not some time later.
  EXPECT_TRUE(treeOf(dir_.path()).empty());
  const std::size_t seen = log.progress.size();
  stallGate_.open();  // the server would now send the rest
  HttpResponse later = get("/hello");
  EXPECT_EQ(later.status, 200);
  runtime_.advance(500);
  EXPECT_EQ(log.progress.size(), seen);
  EXPECT_FALSE(log.end.has_value());
  EXPECT_TRUE(treeOf(dir_.path()).empty());
}

TEST_F(HttpClientTest, ProgressListenerMayCancelItsOwnDownload) {
  DownloadLog log;
  // Declared ahead of the call so that the listener can refer to it. The listener runs only when
  // the runtime is stepped, and by then the handle has been assigned.
  engine::Handle download;
  download = http_->download(
      server_.url("/chunked"), dir_ / "pack.zip",
      [&](const DownloadProgress& p) {
        log.progress.push_back(p);
        download.cancel();
      },
      [&](const DownloadEnd& e) { log.end = e; });
  ASSERT_TRUE(waitFor([&] { return !log.progress.empty(); }));
  HttpResponse later = get("/hello");
  runtime_.advance(200);
  // The server sends eleven pieces, but once the listener has cancelled, no event that was already
  // waiting may reach it.
  EXPECT_EQ(log.progress.size(), 1u);
  EXPECT_FALSE(log.end.has_value());
  EXPECT_TRUE(treeOf(dir_.path()).empty());
}

TEST_F(HttpClientTest, DestroyingTheClientMidDownloadLeavesNothing) {
  DownloadLog log;
  {
    // A client of its own, so that the end of the block destroys it in the middle of the transfer
    // while the runtime and the log live on.
    HttpClient client(runtime_);
    client
        .download(
            server_.url("/stall"), dir_ / "pack.zip", [&](const DownloadProgress& p) { log.progress.push_back(p); },
            [&](const DownloadEnd& e) { log.end = e; })
        .release();
    ASSERT_TRUE(waitFor([&] { return !log.progress.empty(); }));
  }
  const std::size_t seen = log.progress.size();
  // The server may now send the rest, and the clock moves on, so a delivery left over from the
  // dropped client would show in the log.
  stallGate_.open();
  runtime_.advance(500);
  EXPECT_EQ(log.progress.size(), seen);
  EXPECT_FALSE(log.end.has_value());
  EXPECT_TRUE(treeOf(dir_.path()).empty());
}

TEST_F(HttpClientTest, AFailedWriteIsReportedAndLeavesNoFile) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it leaves
  // the write to fail with EFBIG, the error the client has to report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lim = saved;
  lim.rlim_cur = 100 * 1024;  // the "disk" fills after 100 KB
  setrlimit(RLIMIT_FSIZE, &lim);
  DownloadLog log;
  http_->download(server_.url("/big"), dir_ / "pack.zip", nullptr, [&](const DownloadEnd& e) { log.end = e; })
      .release();
  // The result is kept and asserted only after the limit and the signal handler are back: a
  // failing ASSERT leaves the function at once, and the limit would then hold for the tests that
  // follow.
  bool ended = waitFor([&] { return log.end.has_value(); });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(log.end->isError);
  // rfind with position 0 tests for a prefix; the rest of the message is left open.
  EXPECT_EQ(log.end->response.rfind("write failed: EFBIG", 0), 0u) << log.end->response;
  EXPECT_TRUE(treeOf(dir_.path()).empty());
}

TEST_F(HttpClientTest, AnAnswerPastItsLimitIsStoppedWhileItStreams) {
  const std::int64_t size = static_cast<std::int64_t>(kBig.size());
  // The limit is inclusive: a body of 1048576 bytes passes with a limit of 1048576 and fails with
  // 1048575, whether or not its length was announced.
  struct Case {
    const char* name;
    const char* path;
    bool download;
    std::int64_t limit;
    bool tooLarge;
  } cases[] = {
      {"an endless answer, downloaded", "/endless", true, 256 * 1024, true},
      {"an endless answer, in memory", "/endless", false, 256 * 1024, true},
      {"ten gigabytes announced, downloaded", "/huge", true, 256 * 1024, true},
      {"ten gigabytes announced, in memory", "/huge", false, 256 * 1024, true},
      {"a length announced one byte over", "/big", true, size - 1, true},
      {"an unannounced length one byte over", "/chunked", true, size - 1, true},
      {"an unannounced length one byte over, in memory", "/chunked", false, size - 1, true},
      {"an announced length just at the limit", "/big", true, size, false},
      {"an unannounced length just at the limit", "/chunked", true, size, false},
      {"just at the limit, in memory", "/chunked", false, size, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter is shared by the endless routes, and /huge also stops by it, so each case starts
    // from zero.
    endlessSent_ = 0;
    bool isError = false, tooLarge = false, ended = false;
    std::string response;
    std::int64_t mostOnDisk = 0;
    const auto target = dir_ / "pack.zip";
    if (c.download) {
      http_
          ->download(
              engine::HttpRequest{.url = server_.url(c.path), .maxBytes = c.limit}, target,
              [&](const DownloadProgress& p) { mostOnDisk = std::max(mostOnDisk, p.bytesTransferred); },
              [&](const DownloadEnd& e) {
                ended = true;
                isError = e.isError;
                tooLarge = e.tooLarge;
                response = e.response;
                // The final count is looked at as well, since bytes that came after the last
                // progress event appear only here.
                mostOnDisk = std::max(mostOnDisk, e.bytesTransferred);
              })
          .release();
    } else {
      http_
          ->request({.url = server_.url(c.path), .maxBytes = c.limit},
                    [&](const HttpResponse& r) {
                      ended = true;
                      isError = r.isError;
                      tooLarge = r.tooLarge;
                      response = r.isError ? r.response : std::string();
                    })
          .release();
    }
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_EQ(isError, c.tooLarge) << response;
    EXPECT_EQ(tooLarge, c.tooLarge);
    if (c.tooLarge) {
      // With the limit of 256 KB this reads "too large: more than 262144 bytes". It names the
      // limit, not the size, which an endless answer does not have.
      EXPECT_EQ(response, "too large: more than " + std::to_string(c.limit) + " bytes");
      EXPECT_TRUE(treeOf(dir_.path()).empty());  // the partial file is gone
    } else if (c.download) {
      EXPECT_EQ(engine::files::readFile(target, kBig.size()), kBig);
    }
    EXPECT_LE(mostOnDisk, c.limit);
    // The server was stopped, not read to its end.
    EXPECT_LT(endlessSent_.load(), kInFlightSlack);
    std::filesystem::remove(target);
  }
}

TEST_F(HttpClientTest, WithoutALimitOfItsOwnTheClientsDefaultHolds) {
  HttpClient::Options options;
  // Neither request below names a limit, so these two settings, both 102400 bytes, have to cover
  // the download and the answer held in memory.
  options.maxDownloadBytes = 100 * 1024;
  options.maxResponseBytes = 100 * 1024;
  http_.emplace(runtime_, options);
  DownloadLog log;
  http_->download(server_.url("/endless"), dir_ / "pack.zip", nullptr, [&](const DownloadEnd& e) { log.end = e; })
      .release();
  ASSERT_TRUE(waitFor([&] { return log.end.has_value(); }));
  EXPECT_TRUE(log.end->tooLarge);
  EXPECT_TRUE(treeOf(dir_.path()).empty());
  HttpResponse r = get("/endless");
  EXPECT_TRUE(r.tooLarge);
  EXPECT_EQ(r.response, "too large: more than 102400 bytes");
}

TEST_F(HttpClientTest, AFailedAnswerThatNeverEndsIsCutAndKeepsItsStatus) {
  DownloadLog log;
  http_->download(server_.url("/endless404"), dir_ / "icon.png", nullptr, [&](const DownloadEnd& e) { log.end = e; })
      .release();
  ASSERT_TRUE(waitFor([&] { return log.end.has_value(); }));
  EXPECT_TRUE(log.end->isError);
  // The 404 is the reason for the failure and keeps its place as such: cutting off its text does
  // not turn the result into "too large".
  EXPECT_FALSE(log.end->tooLarge);
  EXPECT_EQ(log.end->status, 404);
  // Each piece the route sends is the first 64 KB of kBig, so the kept text equals the first
  // piece, 65536 bytes.
  EXPECT_EQ(log.end->response, kBig.substr(0, 64 * 1024));  // the start of its text
  EXPECT_LT(endlessSent_.load(), kInFlightSlack);
  EXPECT_TRUE(treeOf(dir_.path()).empty());
}

TEST_F(HttpClientTest, DownloadIntoAMissingFolderFails) {
  DownloadLog log;
  http_
      ->download(server_.url("/hello"), dir_ / "no" / "such" / "f", nullptr, [&](const DownloadEnd& e) { log.end = e; })
      .release();
  ASSERT_TRUE(waitFor([&] { return log.end.has_value(); }));
  EXPECT_TRUE(log.end->isError);
  // The client does not create folders: neither "no" nor "no/such" may be there afterwards.
  EXPECT_TRUE(treeOf(dir_.path()).empty());
}

// The threads of this process, as the kernel counts them.
std::size_t threadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return static_cast<std::size_t>(std::stoul(line.substr(8)));
  return 0;
}

// A port that takes connections into its backlog and never answers them, and
// one that refuses them (bound, never listening).
struct SilentPort {
  // Declared before port and opened before the constructor body runs, which binds it. The socket
  // stays open for the life of the object, so no other program can take the port meanwhile.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  explicit SilentPort(bool listening) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // The kernel completes connections into the backlog though nobody accepts them, so a client
    // connects and then waits for an answer that never comes. The 20 rounds of the test below stay
    // under the 64 places.
    if (listening) ::listen(fd, 64);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
  }
  ~SilentPort() { ::close(fd); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/x"; }
};

using HttpClientLifetime = HttpClientTest;

// Clients made and dropped one after another beside one that stays: whatever a
// dropped client had asked (answered and waiting to be delivered, refused, still
// without an answer) delivers nothing, each request of the staying client
// delivers once, and no client's worker thread outlives it.
TEST_F(HttpClientLifetime, ManyClientsComeAndGo) {
  SilentPort silent(true), refusing(false);
  // Once the server has answered, its pool of threads is complete.
  ASSERT_EQ(get("/hello").status, 200);
  const std::size_t threadsBefore = threadCount();
  ASSERT_GT(threadsBefore, 0u);
  int fromGone = 0;
  std::vector<int> fromStaying(20, 0);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    {
      HttpClient client(runtime_);
      EXPECT_GT(threadCount(), threadsBefore) << "a client runs a worker of its own";
      // Counted before asking, so that only the posts added by this round's requests are waited
      // for.
      const std::size_t postsBefore = runtime_.pendingPosts();
      client.request({.url = server_.url("/hello")}, [&](const HttpResponse&) { ++fromGone; }).release();
      client.request({.url = refusing.url()}, [&](const HttpResponse&) { ++fromGone; }).release();
      client.request({.url = silent.url()}, [&](const HttpResponse&) { ++fromGone; }).release();
      // The answer of /hello and the refusal wait on the event thread when the client goes.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      // Waits by the real clock and without running any posts, so that both results are still
      // queued when the client is destroyed. The request to the silent port adds none.
      while (runtime_.pendingPosts() < postsBefore + 2 && std::chrono::steady_clock::now() < deadline)
        runtime_.waitForPost(10);
      EXPECT_GE(runtime_.pendingPosts(), postsBefore + 2);
      // Asked just before the block ends, so the client is destroyed with this request at whatever
      // stage it has reached; it has no listener to call.
      client.request({.url = refusing.url()}, nullptr).release();  // under way as the client goes
      http_
          ->request({.url = server_.url("/hello")},
                    [&fromStaying, i](const HttpResponse& r) {
                      // The index is captured by value, because the listener runs after this block
                      // and must mark the round it was made in.
                      EXPECT_EQ(r.status, 200);
                      ++fromStaying[static_cast<std::size_t>(i)];
                    })
          .release();
    }
    // Stepping the runtime here also runs what the dropped client had queued, and those posts must
    // find nothing to deliver to.
    ASSERT_TRUE(waitFor([&] { return fromStaying[static_cast<std::size_t>(i)] > 0; }));
  }
  EXPECT_EQ(threadCount(), threadsBefore) << "every dropped client's worker has ended";
  runtime_.advance(500);
  EXPECT_EQ(fromGone, 0);
  // Exactly one each: the wait above only shows that an answer came, while this also catches one
  // delivered twice.
  for (std::size_t i = 0; i < fromStaying.size(); ++i) EXPECT_EQ(fromStaying[i], 1) << i;
  EXPECT_EQ(http_->activeCount(), 0u);
}

}  // namespace
