// AddressSanitizer's settings for the fuzzers. A page fault costs tens of microseconds on some
// virtual machines: memory freed is kept instead of being given back to the system every few
// seconds, and the quarantine of freed memory is small enough (16 MB, the memory of many
// inputs) to be reused soon. A use of memory after it was freed is still caught within it.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1";
}
