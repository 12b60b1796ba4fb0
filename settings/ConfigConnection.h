// The configuration store as the program connects it: the store every layer
// reads (g_pConfig), and what the translator, the toolkit and the document
// take from it. The application connects it at start; the tests of the
// settings connect their own store the same way.
#pragma once

class CKxConfig;

// Connects the store; null disconnects it again.
void QvConnectConfig(CKxConfig* config);
