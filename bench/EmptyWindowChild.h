#pragma once

namespace velomar {

// A measured child's whole program: a bare Qt application showing one empty window of
// the panel's size, which reports its first paint (see reportPaint) and then runs until
// it is ended. The baseline of a start on whatever platform the environment names.
int emptyWindowChild(int argc, char** argv);

}  // namespace velomar
