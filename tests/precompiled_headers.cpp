// The translation unit that compiles the test suites' shared headers; it has no code of its own.
