// placeholder so the core library has a translation unit until its classes land
