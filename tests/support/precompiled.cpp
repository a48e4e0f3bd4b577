// The source the test programs' shared precompiled header is built with; it
// has no code of its own.
