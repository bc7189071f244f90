// A source of the layer under test that includes one header, named by the
// case: it compiles only when that header's layer is below it.
#include TAVLORA_LAYERING_HEADER
