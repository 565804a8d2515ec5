export { HashRouter } from './HashRouter';
export { Link } from './Link';
export { useLocation, useNavigate, useParams } from './location';
export { MemoryRouter } from './MemoryRouter';
export { Navigate } from './Navigate';
export { NavLink } from './NavLink';
export { Route } from './Route';
export { Routes } from './Routes';
