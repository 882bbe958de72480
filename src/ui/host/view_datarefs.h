#pragma once
// The simulator's view state that every window reads: looked up once per process, by the first
// window constructed, and kept for all later ones.

#include "XPLMDataAccess.h"

struct ViewDatarefs {
    XPLMDataRef vrEnabled = nullptr;
    XPLMDataRef modelviewMatrix = nullptr;
    XPLMDataRef viewport = nullptr;
    XPLMDataRef projectionMatrix = nullptr;
    XPLMDataRef frameratePeriod = nullptr;
};

const ViewDatarefs& viewDatarefs();
