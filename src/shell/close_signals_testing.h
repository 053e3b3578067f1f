#pragma once

// Test seam: the close signals as before start-up, none come.
void ResetCloseRequest();
