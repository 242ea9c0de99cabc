#pragma once

#include "printing/invoiceprintdata.h"
#include "workbench/showninvoice.h"

// What the print jobs take from the screen: the invoice as the main window shows it, saved or not.
// The version is the one stored with the invoice (the label 版本号); an invoice not yet saved prints
// in the version selected.
printing::InvoicePrintData printDataFromScreen(const ShownInvoice& shown);
