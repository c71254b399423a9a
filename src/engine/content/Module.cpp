// module content
