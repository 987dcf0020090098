// The six IOKit user-client calls the SMC library makes, declared as on the Mac.
// On the Mac they come from IOKit.framework; here the simulated AppleSMC serves them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int kern_return_t;
typedef uint32_t mach_port_t;
typedef mach_port_t io_object_t;
typedef io_object_t io_service_t;
typedef mach_port_t io_connect_t;
typedef mach_port_t task_port_t;
typedef struct __CFDictionary* CFMutableDictionaryRef;
typedef const struct __CFDictionary* CFDictionaryRef;

#define KERN_SUCCESS 0
#define kIOReturnSuccess 0
#define kIOReturnError ((kern_return_t)0xe00002bc)
#define kIOReturnNotPrivileged ((kern_return_t)0xe00002c1)
#define kIOReturnNotFound ((kern_return_t)0xe00002f0)
#define kIOReturnBadArgument ((kern_return_t)0xe00002c2)
#define kIOMainPortDefault ((mach_port_t)0)

// Consumes the matching dictionary, as IOKit does.
CFMutableDictionaryRef IOServiceMatching(const char* name);
io_service_t IOServiceGetMatchingService(mach_port_t mainPort, CFDictionaryRef matching);
kern_return_t IOServiceOpen(io_service_t service, task_port_t owningTask, uint32_t type, io_connect_t* connect);
kern_return_t IOServiceClose(io_connect_t connect);
kern_return_t IOObjectRelease(io_object_t object);
kern_return_t IOConnectCallStructMethod(io_connect_t connection, uint32_t selector, const void* inputStruct,
                                        size_t inputStructCnt, void* outputStruct, size_t* outputStructCnt);
task_port_t mach_task_self(void);

#ifdef __cplusplus
}
#endif
