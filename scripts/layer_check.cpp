// The program of a layer's link check: it does nothing. Linked with every object of the layer
// and the layers below it alone, it fails to build while the layer calls into a folder above.
int main() { return 0; }
