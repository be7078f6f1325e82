/* The cost of starting a process and ending it: what a C program's run
   takes before it does anything. */
int main(void) { return 0; }
