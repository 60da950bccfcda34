// Linked into every program of the sanitizer build. A library unloaded before
// the process ends takes the addresses of its code and data with it: what it
// still held shows as a leak from "<unknown module>", which no suppression can
// name, and depends on which libraries the machine's drivers and plugins load
// and unload. Kept loaded, a library's data is scanned like any other and
// only memory that nothing points to is reported, ours included.
extern "C" int dlclose(void *)
{
    return 0;
}
