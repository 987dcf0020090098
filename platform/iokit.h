/* The IOKit user-client calls the SMC library makes, under names of our own so that a
 * backend can include the real framework beside them. Each stands for the IOKit call of the
 * same name (aerolume_io_service_open for IOServiceOpen, ...), with the same arguments and
 * results; a Mac backend forwards to IOKit, the simulated Mac serves them itself. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* kern_return_t, mach_port_t and the io_*_t ports. */
typedef int aerolume_io_return;
typedef uint32_t aerolume_io_port;
typedef aerolume_io_port aerolume_io_object;
typedef aerolume_io_object aerolume_io_service;
typedef aerolume_io_port aerolume_io_connect;
typedef aerolume_io_port aerolume_io_task;
/* CFMutableDictionaryRef, as IOServiceMatching makes it. */
typedef struct aerolume_io_dictionary* aerolume_io_matching;

/* The IOReturn values the system tells apart, with IOKit's numbers. */
#define AEROLUME_IO_SUCCESS 0
#define AEROLUME_IO_ERROR ((aerolume_io_return)0xe00002bc)
#define AEROLUME_IO_NOT_PRIVILEGED ((aerolume_io_return)0xe00002c1)
#define AEROLUME_IO_NOT_FOUND ((aerolume_io_return)0xe00002f0)
#define AEROLUME_IO_BAD_ARGUMENT ((aerolume_io_return)0xe00002c2)
/* kIOMainPortDefault. */
#define AEROLUME_IO_MAIN_PORT_DEFAULT ((aerolume_io_port)0)

aerolume_io_matching aerolume_io_service_matching(const char* name);
/* Consumes the matching dictionary, as IOKit does. */
aerolume_io_service aerolume_io_service_get_matching_service(aerolume_io_port main_port, aerolume_io_matching matching);
aerolume_io_return aerolume_io_service_open(aerolume_io_service service, aerolume_io_task owning_task, uint32_t type,
                                            aerolume_io_connect* connect);
aerolume_io_return aerolume_io_service_close(aerolume_io_connect connect);
aerolume_io_return aerolume_io_object_release(aerolume_io_object object);
aerolume_io_return aerolume_io_connect_call_struct_method(aerolume_io_connect connection, uint32_t selector,
                                                          const void* input, size_t input_size, void* output,
                                                          size_t* output_size);
/* mach_task_self(). */
aerolume_io_task aerolume_io_task_self(void);

#ifdef __cplusplus
}
#endif
