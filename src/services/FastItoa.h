#pragma once

// Writes value as decimal text ("-" before a negative value, no leading
// zeros) and a terminating zero into out, which holds at least 12 bytes.
// Table-driven and allocation-free: it runs several times per frame.
void fast_itoa(int value, char* out);
