#include "ui/pagedtablemodel.h"

// The template lives in the header; this file gives the base its meta-object.
