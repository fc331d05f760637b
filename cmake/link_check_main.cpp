// The program of the link check (src/CMakeLists.txt): it only exists to be linked.
int main() { return 0; }
