/*
 * np-cmd-nl: np-cmd over real netlink, for a machine (or test guest) running
 * corvane10e_np.ko.  Same framing as tools/cmd/np_cmd.cpp: one netlink
 * message (header, message id 100, the 256-byte NUL-terminated line) to
 * unit 29; the reply is read from multicast group 1, joined first.
 *
 *   np-cmd-nl [--id N] [--timeout SECONDS] LINE...
 *
 * Exit status: 0 for a success reply, 1 for a failure reply or no reply,
 * 2 for a usage error.  The command's output goes to the kernel log.
 * Built static, so that it runs in an initramfs with nothing else.
 */
#include <errno.h>
#include <linux/netlink.h>
#include <poll.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#define NP_NETLINK_UNIT 29
#define NP_SHELL_MSG_ID 100u
#define NP_LINE_SIZE 256
#define NP_REPLY_GROUP 1

struct np_shell_request {
	struct nlmsghdr hdr;
	uint32_t msg_id;
	char command[NP_LINE_SIZE];
};
_Static_assert(sizeof(struct nlmsghdr) == 16, "netlink header");
_Static_assert(offsetof(struct np_shell_request, msg_id) == 16, "message id after the header");
_Static_assert(offsetof(struct np_shell_request, command) == 20, "line after the id");
_Static_assert(sizeof(struct np_shell_request) == 276, "request size");

static void usage(void)
{
	fprintf(stderr, "usage: np-cmd-nl [--id N] [--timeout SECONDS] LINE...\n");
}

static long ms_left(const struct timespec *deadline)
{
	struct timespec now;

	clock_gettime(CLOCK_MONOTONIC, &now);
	return (deadline->tv_sec - now.tv_sec) * 1000L + (deadline->tv_nsec - now.tv_nsec) / 1000000L;
}

int main(int argc, char **argv)
{
	uint32_t msg_id = NP_SHELL_MSG_ID;
	long timeout_s = 5;
	char line[NP_LINE_SIZE * 2] = "";
	size_t line_len = 0;
	int i = 1;

	for (; i < argc; i++) {
		char *end = NULL;

		if (strcmp(argv[i], "--id") == 0 && i + 1 < argc) {
			unsigned long v = strtoul(argv[++i], &end, 0);

			if (*end != '\0' || v > 0xFFFFFFFFul) {
				usage();
				return 2;
			}
			msg_id = (uint32_t)v;
		} else if (strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
			timeout_s = strtol(argv[++i], &end, 0);
			if (*end != '\0' || timeout_s < 1 || timeout_s > 3600) {
				usage();
				return 2;
			}
		} else if (strcmp(argv[i], "--") == 0) {
			i++;
			break;
		} else if (argv[i][0] == '-' && argv[i][1] == '-') {
			usage();
			return 2;
		} else {
			break;
		}
	}
	for (; i < argc; i++) {
		size_t n = strlen(argv[i]);

		if (line_len + n + 2 > sizeof(line)) {
			line_len = sizeof(line);
			break;
		}
		if (line_len != 0)
			line[line_len++] = ' ';
		memcpy(line + line_len, argv[i], n);
		line_len += n;
		line[line_len] = '\0';
	}
	if (line_len == 0) {
		usage();
		return 2;
	}
	if (line_len >= NP_LINE_SIZE) {
		fprintf(stderr, "np-cmd-nl: the line is longer than %d characters\n", NP_LINE_SIZE - 1);
		return 2;
	}

	int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NP_NETLINK_UNIT);
	if (fd < 0) {
		fprintf(stderr, "np-cmd-nl: netlink unit %d: %s (is corvane10e_np loaded?)\n", NP_NETLINK_UNIT,
			strerror(errno));
		return 1;
	}
	struct sockaddr_nl self = { .nl_family = AF_NETLINK };
	int group = NP_REPLY_GROUP;
	if (bind(fd, (struct sockaddr *)&self, sizeof(self)) != 0 ||
	    setsockopt(fd, SOL_NETLINK, NETLINK_ADD_MEMBERSHIP, &group, sizeof(group)) != 0) {
		fprintf(stderr, "np-cmd-nl: joining group %d: %s\n", NP_REPLY_GROUP, strerror(errno));
		close(fd);
		return 1;
	}

	struct np_shell_request req;
	memset(&req, 0, sizeof(req));
	req.hdr.nlmsg_len = sizeof(req);
	req.hdr.nlmsg_flags = NLM_F_REQUEST;
	req.hdr.nlmsg_seq = (uint32_t)time(NULL);
	req.hdr.nlmsg_pid = (uint32_t)getpid();
	req.msg_id = msg_id;
	memcpy(req.command, line, line_len);

	struct sockaddr_nl kernel = { .nl_family = AF_NETLINK };
	if (sendto(fd, &req, sizeof(req), 0, (struct sockaddr *)&kernel, sizeof(kernel)) < 0) {
		fprintf(stderr, "np-cmd-nl: send: %s\n", strerror(errno));
		close(fd);
		return 1;
	}

	/* Replies carry no request id: the first reply on the group is ours. */
	struct timespec deadline;
	clock_gettime(CLOCK_MONOTONIC, &deadline);
	deadline.tv_sec += timeout_s;
	static uint8_t buf[65536];
	int status = 1;
	for (;;) {
		long left = ms_left(&deadline);
		if (left <= 0) {
			fprintf(stderr, "np-cmd-nl: no reply within %ld s\n", timeout_s);
			break;
		}
		struct pollfd pf = { .fd = fd, .events = POLLIN };
		int r = poll(&pf, 1, (int)left);
		if (r < 0 && errno == EINTR)
			continue;
		if (r <= 0)
			continue;
		ssize_t n = recv(fd, buf, sizeof(buf), 0);
		if (n < 0) {
			fprintf(stderr, "np-cmd-nl: receive: %s\n", strerror(errno));
			break;
		}
		struct nlmsghdr h;
		uint32_t result;
		if ((size_t)n < sizeof(h) + sizeof(result))
			continue;
		memcpy(&h, buf, sizeof(h));
		if ((h.nlmsg_flags & NLM_F_ACK) == 0 || h.nlmsg_len < sizeof(h) + sizeof(result) ||
		    h.nlmsg_len > (size_t)n)
			continue;
		memcpy(&result, buf + sizeof(h), sizeof(result));
		if (result == 0) {
			printf("success\n");
			status = 0;
		} else {
			printf("failure (%u)\n", result);
		}
		break;
	}
	close(fd);
	return status;
}
