// libcurl's entry points, linked into the program in place of the library.
// Loading libcurl with the program costs it about 300 page faults before
// main (libcurl and the dozen libraries it brings: TLS, LDAP, SSH, RTMP),
// while nothing needs it before the setup hook makes the HTTP client, after
// the window's page has started loading. So the first call loads it.
// Every function the program calls must be here: a test checks that the
// program does not name libcurl among the libraries it starts with.
#define CURL_DISABLE_TYPECHECK  // curl.h would make curl_easy_setopt a macro
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

namespace {

// Null when libcurl cannot be loaded: every entry point then fails as
// libcurl's own would without memory, and the HTTP client is not made.
void* libcurl() {
  static void* const library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  return library;
}

template <class Function>
Function* find(const char* name) {
  void* library = libcurl();
  return library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
}

// An option's or a query's one argument: a long, a pointer or a
// curl_off_t, each passed as one 64-bit value on the systems that build
// this file.
static_assert(sizeof(long) == sizeof(void*) && sizeof(curl_off_t) == sizeof(void*));
void* single_argument(va_list& arguments) { return va_arg(arguments, void*); }

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  static auto* const real = find<decltype(curl_global_init)>("curl_global_init");
  return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
  static auto* const real = find<decltype(curl_easy_init)>("curl_easy_init");
  return real ? real() : nullptr;
}

void curl_easy_cleanup(CURL* easy) {
  static auto* const real = find<decltype(curl_easy_cleanup)>("curl_easy_cleanup");
  if (real) real(easy);
}

void curl_easy_reset(CURL* easy) {
  static auto* const real = find<decltype(curl_easy_reset)>("curl_easy_reset");
  if (real) real(easy);
}

CURLcode curl_easy_setopt(CURL* easy, CURLoption option, ...) {
  static auto* const real = find<decltype(curl_easy_setopt)>("curl_easy_setopt");
  va_list arguments;
  va_start(arguments, option);
  void* value = single_argument(arguments);
  va_end(arguments);
  return real ? real(easy, option, value) : CURLE_FAILED_INIT;
}

CURLcode curl_easy_getinfo(CURL* easy, CURLINFO info, ...) {
  static auto* const real = find<decltype(curl_easy_getinfo)>("curl_easy_getinfo");
  va_list arguments;
  va_start(arguments, info);
  void* answer = single_argument(arguments);
  va_end(arguments);
  return real ? real(easy, info, answer) : CURLE_FAILED_INIT;
}

curl_slist* curl_slist_append(curl_slist* list, const char* line) {
  static auto* const real = find<decltype(curl_slist_append)>("curl_slist_append");
  return real ? real(list, line) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  static auto* const real = find<decltype(curl_slist_free_all)>("curl_slist_free_all");
  if (real) real(list);
}

CURLM* curl_multi_init() {
  static auto* const real = find<decltype(curl_multi_init)>("curl_multi_init");
  return real ? real() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  static auto* const real = find<decltype(curl_multi_cleanup)>("curl_multi_cleanup");
  return real ? real(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_setopt(CURLM* multi, CURLMoption option, ...) {
  static auto* const real = find<decltype(curl_multi_setopt)>("curl_multi_setopt");
  va_list arguments;
  va_start(arguments, option);
  void* value = single_argument(arguments);
  va_end(arguments);
  return real ? real(multi, option, value) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
  static auto* const real = find<decltype(curl_multi_add_handle)>("curl_multi_add_handle");
  return real ? real(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  static auto* const real = find<decltype(curl_multi_remove_handle)>("curl_multi_remove_handle");
  return real ? real(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  static auto* const real = find<decltype(curl_multi_perform)>("curl_multi_perform");
  return real ? real(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd* extra, unsigned extra_count, int timeout_ms,
                          int* ready) {
  static auto* const real = find<decltype(curl_multi_poll)>("curl_multi_poll");
  return real ? real(multi, extra, extra_count, timeout_ms, ready) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
  static auto* const real = find<decltype(curl_multi_wakeup)>("curl_multi_wakeup");
  return real ? real(multi) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
  static auto* const real = find<decltype(curl_multi_info_read)>("curl_multi_info_read");
  return real ? real(multi, left) : nullptr;
}

}  // extern "C"
