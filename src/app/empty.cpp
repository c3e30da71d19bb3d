// Keeps an object library valid while its folders hold no sources yet.
